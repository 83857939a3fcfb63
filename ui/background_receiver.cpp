// SPDX-License-Identifier: MIT
#include "ui/background_receiver.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace veltrane::ui {

namespace {

// How long the thread's wait on the socket lasts at most before it looks again whether it
// was stopped, should a wake-up be missed.
constexpr int kWaitAtMostMs = 100;

void Signal(int eventFd) {
  const std::uint64_t one = 1;
  (void)::write(eventFd, &one, sizeof one);
}

void Clear(int eventFd) {
  std::uint64_t count = 0;
  (void)::read(eventFd, &count, sizeof count);
}

}  // namespace

BackgroundReceiver::BackgroundReceiver(veltrane::SocketLayer& sockets)
    : sockets_(sockets),
      stop_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      taken_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

BackgroundReceiver::~BackgroundReceiver() {
  if (thread_) {
    {
      const std::lock_guard lock(mutex_);
      quitting_ = true;
    }
    changed_.notify_all();
    thread_->join();
  }
  ::close(stop_);
  ::close(taken_);
}

bool BackgroundReceiver::Start(veltrane::SocketHandle socket) {
  // Without its two signals the thread could be neither stopped at once nor heard from.
  if (stop_ < 0 || taken_ < 0) return false;
  if (next_ < held_.size() && heldOf_ != socket) return false;
  heldOf_ = socket;
  if (!thread_) thread_.emplace([this] { Run(); });
  {
    const std::lock_guard lock(mutex_);
    socket_ = socket;
    active_ = true;
    receiving_ = true;
  }
  changed_.notify_all();
  return true;
}

void BackgroundReceiver::Stop() {
  receiving_ = false;
  Signal(stop_);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !active_; });
  Clear(stop_);
  Clear(taken_);
}

void BackgroundReceiver::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return active_ || quitting_; });
    if (quitting_) return;
    const veltrane::SocketHandle socket = socket_;
    lock.unlock();
    ReceiveUntilStopped(socket);
    lock.lock();
    active_ = false;
    changed_.notify_all();
  }
}

void BackgroundReceiver::ReceiveUntilStopped(veltrane::SocketHandle socket) {
  // Once the socket gave nothing though it was readable (an error taken), or the hold is
  // full, only the stop is waited for: the socket would wake the wait at once, again and again.
  bool watching = true;
  while (receiving_) {
    pollfd waits[2] = {{stop_, POLLIN, 0}, {socket, static_cast<short>(watching ? POLLIN : 0), 0}};
    if (::poll(waits, 2, kWaitAtMostMs) <= 0 || !receiving_ || waits[1].revents == 0) continue;
    watching = (waits[1].revents & POLLIN) != 0 && TakeWaiting(socket);
    Signal(taken_);
  }
}

bool BackgroundReceiver::TakeWaiting(veltrane::SocketHandle socket) {
  bool took = false;
  while (held_.size() - next_ < kHeldAtMost) {
    const auto received = sockets_.Receive(socket, slot_);
    if (!received) return took;
    const std::size_t stored = std::min(received->length, kSlotSize);
    held_.push_back({bytes_.size(), stored, *received});
    bytes_.insert(bytes_.end(), slot_.begin(), slot_.begin() + static_cast<std::ptrdiff_t>(stored));
    took = true;
  }
  return false;
}

std::optional<veltrane::Received> BackgroundReceiver::Take(veltrane::SocketHandle socket,
                                                           std::span<std::uint8_t> buffer) {
  if (socket != heldOf_ || next_ == held_.size()) return std::nullopt;
  if (++takenSinceReceive_ >= kBatch) {
    takenSinceReceive_ = 0;
    TakeWaiting(socket);
  }
  const Held& oldest = held_[next_++];
  std::memcpy(buffer.data(), bytes_.data() + oldest.offset, std::min(oldest.stored, buffer.size()));
  const veltrane::Received received = oldest.received;
  if (next_ == held_.size()) {
    // Everything taken: the room is kept for the next burst.
    held_.clear();
    bytes_.clear();
    next_ = 0;
  }
  return received;
}

void BackgroundReceiver::Drop(veltrane::SocketHandle socket) {
  if (socket != heldOf_) return;
  held_ = {};
  bytes_ = {};
  next_ = 0;
  heldOf_ = veltrane::kNoSocket;
}

}  // namespace veltrane::ui
