// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

namespace veltrane::cli {

// SIGINT and SIGTERM as a request to stop at the next good moment, for a command that runs
// until told to stop: the signal only notes the request, and a wait in progress ends at once.
class StopRequest {
 public:
  // From here on SIGINT and SIGTERM request a stop instead of ending the program.
  static void Arm();
  static bool Requested();
  // What ended a wait.
  enum class Waking { Elapsed, Stopped, ReaderGone };
  // Waits up to `duration`, ending early when a stop is requested (or was already), or when
  // nobody reads `output` any more: a pipe or a socket closed at its other end, found without
  // writing to it. A descriptor that is not open is not watched.
  static Waking Wait(std::chrono::milliseconds duration, int output);
};

}  // namespace veltrane::cli
