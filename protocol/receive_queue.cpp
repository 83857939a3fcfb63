// SPDX-License-Identifier: MIT
#include "protocol/receive_queue.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace veltrane {

namespace {

// Room for the one control message we ask for.
struct PacketInfoControl {
  // The CMSG macros read cmsghdr structures in place, and a bare byte array would not promise
  // their alignment.
  alignas(cmsghdr) std::array<unsigned char, CMSG_SPACE(sizeof(in_pktinfo))> bytes;
};

// Walks the control messages for the packet info and copies it out, as CMSG_DATA need not be
// aligned for in_pktinfo. Yields nothing when the socket was not set to report it.
std::optional<in_pktinfo> PacketInfo(msghdr& message) {
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
       header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
      in_pktinfo info;
      std::memcpy(&info, CMSG_DATA(header), sizeof info);
      return info;
    }
  }
  return std::nullopt;
}

}  // namespace

int ReceiveQueue::Drain() {
  poppedSinceDrain_ = 0;
  DropPopped();
  static thread_local std::array<std::array<std::uint8_t, kSlotSize>, kBatch> slots;
  static thread_local std::array<PacketInfoControl, kBatch> controls;
  static thread_local std::array<sockaddr_in, kBatch> senders;
  while (held_.size() - next_ < kMaxQueued) {
    std::array<iovec, kBatch> vectors;
    std::array<mmsghdr, kBatch> messages{};
    for (unsigned i = 0; i < kBatch; ++i) {
      vectors[i] = {slots[i].data(), kSlotSize};
      messages[i].msg_hdr.msg_name = &senders[i];
      messages[i].msg_hdr.msg_namelen = sizeof senders[i];
      messages[i].msg_hdr.msg_iov = &vectors[i];
      messages[i].msg_hdr.msg_iovlen = 1;
      messages[i].msg_hdr.msg_control = controls[i].bytes.data();
      messages[i].msg_hdr.msg_controllen = controls[i].bytes.size();
    }
    const auto room = static_cast<unsigned>(std::min<std::size_t>(kBatch, kMaxQueued - (held_.size() - next_)));
    const int count = ::recvmmsg(socket_, messages.data(), room, MSG_DONTWAIT | MSG_TRUNC, nullptr);
    if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
    const auto received = static_cast<unsigned>(count);
    for (unsigned i = 0; i < received; ++i) {
      std::size_t length = messages[i].msg_len;
      if (messages[i].msg_hdr.msg_flags & MSG_TRUNC) length = std::max(length, kSlotSize);
      const std::size_t stored = std::min(length, kSlotSize);
      const auto info = PacketInfo(messages[i].msg_hdr);
      held_.push_back({bytes_.size(), stored, length,
                       info ? InterfaceIndex{static_cast<unsigned>(info->ipi_ifindex)} : kNoInterface,
                       info ? ntohl(info->ipi_addr.s_addr) : 0u, ntohl(senders[i].sin_addr.s_addr)});
      bytes_.insert(bytes_.end(), slots[i].begin(), slots[i].begin() + static_cast<std::ptrdiff_t>(stored));
    }
    if (received < room) return 0;
  }
  return 0;
}

// Popped datagrams are forgotten once they are at least half of what is held, so the room
// held stays within twice what still waits, and moving the rest down costs each datagram at
// most once more.
void ReceiveQueue::DropPopped() {
  // With 100 held, 49 popped ones stay and 50 are dropped.
  if (next_ == 0 || next_ * 2 < held_.size()) return;
  if (empty()) {
    held_.clear();
    bytes_.clear();
  } else {
    const std::size_t firstByte = held_[next_].offset;
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(next_));
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(firstByte));
    // Offsets count from the start of bytes_, which has just moved.
    for (Held& held : held_) held.offset -= firstByte;
  }
  next_ = 0;
}

std::optional<ReceiveQueue::Popped> ReceiveQueue::Pop(std::span<std::uint8_t> buffer) {
  if (empty()) return std::nullopt;
  const Held& oldest = held_[next_++];
  ++poppedSinceDrain_;
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(oldest.offset), std::min(oldest.stored, buffer.size()),
              buffer.begin());
  return Popped{oldest.length, oldest.arrivedOn, oldest.sentTo, oldest.from};
}

}  // namespace veltrane
