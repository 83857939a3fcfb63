// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "protocol/socket_layer.h"

namespace veltrane::ui {

// Receives from one socket on a thread of its own while the window's events run: a paint
// that outlasts what the kernel's receive buffer holds of a burst would lose the rest. The
// thread uses the socket layer only between Start and Stop, while its owner leaves the layer
// alone, and keeps what it took, in arrival order, for Take once stopped.
class BackgroundReceiver {
 public:
  // Datagrams held at most; beyond them the kernel's own queue holds the rest.
  static constexpr std::size_t kHeldAtMost = 32768;
  // Bytes kept of a datagram: one more than any the protocol accepts, so an oversize one
  // still shows as such to a buffer of that size.
  static constexpr std::size_t kSlotSize = 1025;
  // Datagrams handed over between two receives from the socket, while a hold is handed over.
  static constexpr std::size_t kBatch = 64;

  // Receives through `sockets`, whose handles must be file descriptors.
  explicit BackgroundReceiver(veltrane::SocketLayer& sockets);
  ~BackgroundReceiver();
  BackgroundReceiver(const BackgroundReceiver&) = delete;
  BackgroundReceiver& operator=(const BackgroundReceiver&) = delete;

  // Begins receiving from `socket`; false, and nothing begun, while datagrams of another
  // socket are still held, or where the system gave no eventfd.
  bool Start(veltrane::SocketHandle socket);
  // Returns once the thread has stopped using the socket layer.
  void Stop();
  // Readable from the moment the thread took a datagram, or found the socket readable with
  // nothing it could take, until Stop: the socket's readiness while the thread receives.
  int TakenSignal() const { return taken_; }

  // The oldest datagram held of `socket` into `buffer`, with its full length, or nothing;
  // only while stopped. Handing over a long hold takes longer than the kernel's buffer holds
  // of a burst that goes on: what the socket holds is taken behind it every kBatch datagrams.
  std::optional<veltrane::Received> Take(veltrane::SocketHandle socket, std::span<std::uint8_t> buffer);
  // Forgets what is held of `socket`, and the room it took.
  void Drop(veltrane::SocketHandle socket);

 private:
  struct Held {
    std::size_t offset;  // into bytes_
    std::size_t stored;  // at most kSlotSize
    veltrane::Received received;
  };

  void Run();
  void ReceiveUntilStopped(veltrane::SocketHandle socket);
  // Takes what the socket holds; false when it took nothing or holds kHeldAtMost.
  bool TakeWaiting(veltrane::SocketHandle socket);

  veltrane::SocketLayer& sockets_;
  const int stop_;   // an eventfd that wakes the thread's wait on the socket
  const int taken_;  // an eventfd, TakenSignal()

  std::mutex mutex_;
  std::condition_variable changed_;
  bool quitting_ = false;
  bool active_ = false;  // between Start and the thread's return from receiving
  std::atomic<bool> receiving_{false};  // between Start and Stop
  veltrane::SocketHandle socket_ = veltrane::kNoSocket;

  // Touched by the thread while it receives and by Take and Drop while it does not.
  veltrane::SocketHandle heldOf_ = veltrane::kNoSocket;
  std::vector<std::uint8_t> bytes_;
  std::vector<Held> held_;
  std::size_t next_ = 0;  // the oldest held datagram not yet taken
  std::size_t takenSinceReceive_ = 0;
  std::array<std::uint8_t, kSlotSize> slot_{};

  std::optional<std::thread> thread_;  // started at the first Start
};

}  // namespace veltrane::ui
