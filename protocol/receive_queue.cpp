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
  alignas(cmsghdr) std::array<unsigned char, CMSG_SPACE(sizeof(in_pktinfo))> bytes;
};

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
  static thread_local std::array<std::array<std::uint8_t, kSlotSize>, kBatch> slots;
  static thread_local std::array<PacketInfoControl, kBatch> controls;
  while (datagrams_.size() < kMaxQueued) {
    std::array<iovec, kBatch> vectors;
    std::array<mmsghdr, kBatch> messages{};
    for (unsigned i = 0; i < kBatch; ++i) {
      vectors[i] = {slots[i].data(), kSlotSize};
      messages[i].msg_hdr.msg_iov = &vectors[i];
      messages[i].msg_hdr.msg_iovlen = 1;
      messages[i].msg_hdr.msg_control = controls[i].bytes.data();
      messages[i].msg_hdr.msg_controllen = controls[i].bytes.size();
    }
    const unsigned room = static_cast<unsigned>(std::min<std::size_t>(kBatch, kMaxQueued - datagrams_.size()));
    const int count = ::recvmmsg(socket_, messages.data(), room, MSG_DONTWAIT | MSG_TRUNC, nullptr);
    if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
    const auto received = static_cast<unsigned>(count);
    for (unsigned i = 0; i < received; ++i) {
      std::size_t length = messages[i].msg_len;
      if (messages[i].msg_hdr.msg_flags & MSG_TRUNC) length = std::max(length, kSlotSize);
      const std::size_t stored = std::min(length, kSlotSize);
      const auto info = PacketInfo(messages[i].msg_hdr);
      datagrams_.push_back({{slots[i].begin(), slots[i].begin() + stored},
                            length,
                            info ? static_cast<unsigned>(info->ipi_ifindex) : 0u,
                            info ? ntohl(info->ipi_addr.s_addr) : 0u});
    }
    if (received < room) return 0;
  }
  return 0;
}

std::optional<ReceiveQueue::Popped> ReceiveQueue::Pop(std::span<std::uint8_t> buffer) {
  if (datagrams_.empty()) return std::nullopt;
  const Datagram& oldest = datagrams_.front();
  std::copy_n(oldest.bytes.begin(), std::min(oldest.bytes.size(), buffer.size()), buffer.begin());
  const Popped popped{oldest.length, oldest.arrivedOn, oldest.sentTo};
  datagrams_.pop_front();
  return popped;
}

}  // namespace veltrane
