// SPDX-License-Identifier: MIT
#include "protocol/receive_queue.h"

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace veltrane {

int ReceiveQueue::Drain() {
  static thread_local std::array<std::array<std::uint8_t, kSlotSize>, kBatch> slots;
  while (datagrams_.size() < kMaxQueued) {
    std::array<iovec, kBatch> vectors;
    std::array<mmsghdr, kBatch> messages{};
    for (unsigned i = 0; i < kBatch; ++i) {
      vectors[i] = {slots[i].data(), kSlotSize};
      messages[i].msg_hdr.msg_iov = &vectors[i];
      messages[i].msg_hdr.msg_iovlen = 1;
    }
    const unsigned room = static_cast<unsigned>(std::min<std::size_t>(kBatch, kMaxQueued - datagrams_.size()));
    const int count = ::recvmmsg(socket_, messages.data(), room, MSG_DONTWAIT | MSG_TRUNC, nullptr);
    if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
      std::size_t length = messages[i].msg_len;
      if (messages[i].msg_hdr.msg_flags & MSG_TRUNC) length = std::max(length, kSlotSize);
      const std::size_t stored = std::min(length, kSlotSize);
      datagrams_.push_back({{slots[i].begin(), slots[i].begin() + stored}, length});
    }
    if (static_cast<unsigned>(count) < room) return 0;
  }
  return 0;
}

std::optional<std::size_t> ReceiveQueue::Pop(std::span<std::uint8_t> buffer) {
  if (datagrams_.empty()) return std::nullopt;
  const Datagram& oldest = datagrams_.front();
  std::copy_n(oldest.bytes.begin(), std::min(oldest.bytes.size(), buffer.size()), buffer.begin());
  const std::size_t length = oldest.length;
  datagrams_.pop_front();
  return length;
}

}  // namespace veltrane
