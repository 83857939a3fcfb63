// SPDX-License-Identifier: MIT
#include "cli/standard_descriptors.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace veltrane::cli {

namespace {

void NoteWriteWithoutReader(int) {}

}  // namespace

void HoldClosedStandardDescriptors() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor: this one, the lower ones being open by now.
    const int held = ::open("/dev/null", O_RDONLY);
    if (held >= 0 && held != descriptor) {
      ::dup2(held, descriptor);
      ::close(held);
    }
  }
}

void FailWritesWithoutReader() {
  struct sigaction action {};
  action.sa_handler = NoteWriteWithoutReader;
  ::sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace veltrane::cli
