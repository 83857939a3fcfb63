// SPDX-License-Identifier: MIT
#include "cli/interruption.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <deque>

namespace veltrane::cli {

namespace {

// A line once composed is never changed or freed (a deque keeps its elements in place as it
// grows, and this one outlives the program's static objects), so the handler may read
// whichever the pointer names when the signal comes.
std::deque<std::string>& lines = *new std::deque<std::string>;
std::atomic<const std::string*> line{nullptr};
static_assert(std::atomic<const std::string*>::is_always_lock_free);

void EndOnSignal(int signal) {
  if (const std::string* said = line.load()) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, said->data(), said->size());
  }
  ::_exit(128 + signal);
}

void Publish(std::string text) {
  lines.push_back(std::move(text));
  line.store(&lines.back());
}

}  // namespace

void Interruption::Arm(std::string notSent) {
  Publish(std::move(notSent));
  struct sigaction action {};
  action.sa_handler = EndOnSignal;
  sigfillset(&action.sa_mask);  // one signal's line only, even when both come
  for (const int signal : {SIGINT, SIGTERM}) ::sigaction(signal, &action, nullptr);
}

void Interruption::UpdateGoingOut(std::string sent) { Publish(std::move(sent)); }

void Interruption::Between(std::string between) { Publish(std::move(between)); }

}  // namespace veltrane::cli
