// SPDX-License-Identifier: MIT
// veltrane-cli's output stream: every byte reaches the descriptor, and a write that fails
// leaves the stream bad with the reason.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

#include "cli/descriptor_output.h"

namespace veltrane::cli {
namespace {

TEST(DescriptorOutput, aFullDiskLeavesTheStreamBadWithItsReason) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  DescriptorOutput out(full);

  out << "Office-NAS\n" << std::flush;

  EXPECT_FALSE(out);
  EXPECT_EQ(out.error(), ENOSPC);
  ::close(full);
}

TEST(DescriptorOutput, aClosedDescriptorLeavesTheStreamBadWithItsReason) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ::close(ends[0]);
  ::close(ends[1]);
  DescriptorOutput out(ends[1]);

  out << "x" << std::flush;

  EXPECT_FALSE(out);
  EXPECT_EQ(out.error(), EBADF);
}

TEST(DescriptorOutput, aNonBlockingPipeThatFillsUpGetsEveryByteInOrder) {
  // Four times what a pipe holds, written while the reader is still catching up.
  std::string text;
  for (int i = 0; text.size() < 4 * 65536; ++i) text += std::to_string(i) + "\n";
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  std::string received;
  std::thread reader([&] {
    ::fcntl(ends[0], F_SETFL, 0);
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(n));
  });
  {
    DescriptorOutput out(ends[1]);
    out << text << std::flush;
    EXPECT_TRUE(out);
    EXPECT_EQ(out.error(), 0);
  }
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  ASSERT_EQ(received.size(), text.size());
  EXPECT_TRUE(received == text) << "the bytes arrived changed or out of order";
}

}  // namespace
}  // namespace veltrane::cli
