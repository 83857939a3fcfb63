// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

namespace veltrane::cli {

// What ended a wait between rounds.
enum class Waking { Elapsed, Stopped, ReaderGone };

// What tells a command that runs until told to stop when to stop, and how it waits between
// its rounds.
class Stopping {
 public:
  // From here on a stop may be requested.
  virtual void Arm() = 0;
  virtual bool Requested() = 0;
  // Waits up to `duration`, ending early when a stop is requested (or was already), or when
  // nobody reads `output` any more.
  virtual Waking Wait(std::chrono::milliseconds duration, int output) = 0;

 protected:
  ~Stopping() = default;
};

// SIGINT and SIGTERM as a request to stop at the next good moment, for a command that runs
// until told to stop: the signal only notes the request, and a wait in progress ends at once.
class StopRequest {
 public:
  // From here on SIGINT and SIGTERM request a stop instead of ending the program.
  static void Arm();
  static bool Requested();
  // Waits up to `duration`, ending early when a stop is requested (or was already), or when
  // nobody reads `output` any more: a pipe or a socket closed at its other end, found without
  // writing to it. A descriptor that is not open is not watched.
  static Waking Wait(std::chrono::milliseconds duration, int output);
};

// StopRequest's signals, as a Stopping.
Stopping& SignalStopping();

}  // namespace veltrane::cli
