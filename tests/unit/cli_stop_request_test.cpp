// SPDX-License-Identifier: MIT
// The wait between the rounds of a command that runs until stopped: it notices an output that
// nobody reads any more without writing to it, and no other output ends it.
#include "cli/stop_request.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>

namespace veltrane::cli {
namespace {

using namespace std::chrono_literals;

// An output descriptor and the other end of it, if it has one.
struct Output {
  int descriptor = -1;
  int otherEnd = -1;
};

Output Pipe() {
  std::array<int, 2> ends{};
  EXPECT_EQ(::pipe2(ends.data(), O_CLOEXEC), 0);
  return {ends[1], ends[0]};
}

Output PipeWithoutReader() {
  const Output pipe = Pipe();
  ::close(pipe.otherEnd);
  return {pipe.descriptor, -1};
}

Output SocketWithoutPeer() {
  std::array<int, 2> ends{};
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()), 0);
  ::close(ends[1]);
  return {ends[0], -1};
}

Output RegularFile() { return {::memfd_create("output", MFD_CLOEXEC), -1}; }

Output NotOpen() {
  const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ::close(descriptor);
  return {descriptor, -1};
}

struct WaitCase {
  const char* name;
  Output (*output)();
  std::chrono::milliseconds duration;
  Waking waking;
  friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }
};

class BetweenRounds : public ::testing::TestWithParam<WaitCase> {};

// A wait of an hour that ends at once, or the output looked at within a wait of none.
TEST_P(BetweenRounds, endsAsItsOutputTells) {
  const Output output = GetParam().output();

  EXPECT_EQ(StopRequest::Wait(GetParam().duration, output.descriptor), GetParam().waking);

  for (const int descriptor : {output.descriptor, output.otherEnd}) {
    if (descriptor >= 0) ::close(descriptor);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, BetweenRounds,
    ::testing::Values(WaitCase{"pipeWithoutReaderEndsAnHoursWait", PipeWithoutReader, 1h, Waking::ReaderGone},
                      WaitCase{"pipeWithoutReaderWithinNoWait", PipeWithoutReader, 0ms, Waking::ReaderGone},
                      WaitCase{"socketWithoutPeer", SocketWithoutPeer, 1h, Waking::ReaderGone},
                      WaitCase{"pipeStillRead", Pipe, 0ms, Waking::Elapsed},
                      WaitCase{"regularFile", RegularFile, 0ms, Waking::Elapsed},
                      WaitCase{"descriptorNotOpen", NotOpen, 0ms, Waking::Elapsed}),
    [](const ::testing::TestParamInfo<WaitCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace veltrane::cli
