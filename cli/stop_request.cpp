// SPDX-License-Identifier: MIT
#include "cli/stop_request.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>

namespace veltrane::cli {

namespace {

std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// A byte written here wakes a wait that began before the signal came: a flag alone would
// be missed by a poll entered just after it was looked at.
std::array<int, 2> wakeUp{-1, -1};

class Signals final : public Stopping {
 public:
  void Arm() override { StopRequest::Arm(); }
  bool Requested() override { return StopRequest::Requested(); }
  Waking Wait(std::chrono::milliseconds duration, int output) override {
    return StopRequest::Wait(duration, output);
  }
};

void NoteRequest(int) {
  requested.store(true);
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = ::write(wakeUp[1], &byte, 1);
}

}  // namespace

void StopRequest::Arm() {
  if (wakeUp[0] < 0 && ::pipe2(wakeUp.data(), O_CLOEXEC | O_NONBLOCK) != 0) wakeUp = {-1, -1};
  struct sigaction action {};
  action.sa_handler = NoteRequest;
  action.sa_flags = SA_RESTART;
  sigfillset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM}) ::sigaction(signal, &action, nullptr);
}

bool StopRequest::Requested() { return requested.load(); }

Waking StopRequest::Wait(std::chrono::milliseconds duration, int output) {
  const auto end = std::chrono::steady_clock::now() + duration;
  // Nothing is asked of the output: POLLERR and POLLHUP come unasked, and on the writing end
  // of a pipe POLLERR means that its reader has gone.
  std::array<pollfd, 2> watched{{{wakeUp[0], POLLIN, 0}, {output, 0, 0}}};
  // Bounded by the duration: each pass waits for what is left of it, and the output is
  // looked at once at least.
  for (;;) {
    if (Requested()) return Waking::Stopped;
    const auto left = std::max(std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()),
                               std::chrono::milliseconds(0));
    ::poll(watched.data(), watched.size(), static_cast<int>(left.count()));
    if ((watched[1].revents & (POLLERR | POLLHUP)) != 0) return Waking::ReaderGone;
    if ((watched[1].revents & POLLNVAL) != 0) watched[1].fd = -1;
    if (left.count() == 0) return Requested() ? Waking::Stopped : Waking::Elapsed;
  }
}

Stopping& SignalStopping() {
  static Signals signals;
  return signals;
}

}  // namespace veltrane::cli
