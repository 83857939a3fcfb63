// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/interface_index.h"

namespace veltrane {

// Datagrams taken from a socket's kernel queue ahead of the caller, many per system call,
// so a burst of replies is not dropped by a full kernel buffer while the window handles the
// earlier ones. Arrival order is kept.
class ReceiveQueue {
 public:
  // Held in memory at most; beyond this the kernel's own queue holds the rest.
  static constexpr std::size_t kMaxQueued = 32768;
  // Datagrams taken from the kernel per system call at most.
  static constexpr unsigned kBatch = 64;

  explicit ReceiveQueue(int socket) : socket_(socket) {}

  // Moves whatever the kernel holds into memory. Returns the errno of a failed receive
  // other than "nothing waiting", else 0.
  int Drain();

  // Where a datagram came in, as IP_PKTINFO on the socket tells it; kNoInterface and 0 when
  // the socket does not tell. And who sent it.
  struct Popped {
    std::size_t length;    // as sent: more than the buffer when it did not fit
    InterfaceIndex arrivedOn;  // the interface it arrived on
    std::uint32_t sentTo;  // the address it was sent to, host byte order
    std::uint32_t from;    // the sender's address, host byte order
  };
  // The oldest datagram into `buffer`, or nothing.
  std::optional<Popped> Pop(std::span<std::uint8_t> buffer);
  bool empty() const { return next_ == held_.size(); }
  // Datagrams popped since the latest drain.
  std::size_t poppedSinceDrain() const { return poppedSinceDrain_; }

 private:
  struct Held {
    std::size_t offset;  // into bytes_
    std::size_t stored;  // at most kSlotSize
    std::size_t length;  // as sent
    InterfaceIndex arrivedOn;
    std::uint32_t sentTo;
    std::uint32_t from;
  };
  // One byte more than any datagram the protocol accepts, so an oversize one shows.
  static constexpr std::size_t kSlotSize = 1025;

  void DropPopped();

  int socket_;
  // The held datagrams' bytes back to back, and where each one lies; both are emptied, their
  // room kept, whenever every datagram has been popped.
  std::vector<std::uint8_t> bytes_;
  std::vector<Held> held_;
  std::size_t next_ = 0;  // the oldest datagram not yet popped
  std::size_t poppedSinceDrain_ = 0;
};

}  // namespace veltrane
