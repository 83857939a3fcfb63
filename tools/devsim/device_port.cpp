// SPDX-License-Identifier: MIT
#include "device_port.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace devsim {

namespace {

// Larger than any UDP datagram, so an oversize request is logged whole.
constexpr std::size_t kReceiveBufferSize = 65536;

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

DevicePort::DevicePort(std::uint16_t port) {
  // Non-blocking, so Receive returns at once when no datagram waits. Close-on-exec keeps the
  // socket from passing to a program this process starts.
  socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket_ < 0) ThrowErrno("cannot open a UDP socket");
  // Has the kernel attach an in_pktinfo record to each datagram, from which Receive takes the
  // destination address.
  const int on = 1;
  if (::setsockopt(socket_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0) {
    ::close(socket_);
    ThrowErrno("cannot ask for destination addresses (IP_PKTINFO)");
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(port);
  if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // close() may change errno, so the bind error is kept for the message. The socket is closed by
    // hand because the destructor does not run when a constructor throws.
    const int error = errno;
    ::close(socket_);
    errno = error;
    ThrowErrno("cannot bind UDP port " + std::to_string(port));
  }
}

DevicePort::~DevicePort() { ::close(socket_); }

std::optional<Received> DevicePort::Receive() {
  Received received;
  // Sized in full for recvmsg to write into, then cut to the length received.
  received.bytes.resize(kReceiveBufferSize);
  iovec buffer{received.bytes.data(), received.bytes.size()};
  // Aligned for cmsghdr because the CMSG macros read headers in place.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
  msghdr message{};
  message.msg_name = &received.from;
  message.msg_namelen = sizeof received.from;
  message.msg_iov = &buffer;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t length = ::recvmsg(socket_, &message, 0);
  // Covers an empty queue and other errors alike. A datagram without payload has length 0 and is
  // still returned, with empty bytes.
  if (length < 0) return std::nullopt;
  received.bytes.resize(static_cast<std::size_t>(length));
  // Searches the attached records for the destination; without one, `to` stays 0.0.0.0.
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
      in_pktinfo info;
      std::memcpy(&info, CMSG_DATA(c), sizeof info);
      received.to = info.ipi_addr;
    }
  }
  return received;
}

void DevicePort::Send(const Bytes& datagram, const sockaddr_in& to, std::optional<in_addr> from) {
  if (from && held_.Holds(*from) && SendFrom(datagram, to, *from)) return;
  ::sendto(socket_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to),
           sizeof to);
}

bool DevicePort::SendFrom(const Bytes& datagram, const sockaddr_in& to, in_addr from) {
  iovec payload{const_cast<std::uint8_t*>(datagram.data()), datagram.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  msghdr message{};
  message.msg_name = const_cast<sockaddr_in*>(&to);
  message.msg_namelen = sizeof to;
  message.msg_iov = &payload;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = IPPROTO_IP;
  header->cmsg_type = IP_PKTINFO;
  header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
  // The source address of this datagram alone. The kernel refuses a loopback address
  // towards another link (EINVAL), and one no longer held (ENETUNREACH).
  in_pktinfo info{};
  info.ipi_spec_dst = from;
  std::memcpy(CMSG_DATA(header), &info, sizeof info);
  return ::sendmsg(socket_, &message, 0) >= 0 || (errno != EINVAL && errno != ENETUNREACH);
}

}  // namespace devsim
