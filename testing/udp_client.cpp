// SPDX-License-Identifier: MIT
#include "testing/udp_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace veltrane::e2e {

namespace {

// Acts as a plain UDP peer for tests, sending to one fixed port by broadcast or loopback and
// collecting replies on the same socket. Both kinds of send go through SendTo, which throws on
// failure. Receive waits for one datagram and reports a timeout and a failed read alike, as
// nothing; ReceiveThrough repeats it under a single deadline.
constexpr std::uint16_t kDevicePort = 1638;
// Larger than any UDP datagram, so an oversize reply arrives whole.
constexpr std::size_t kReceiveSize = 65536;

using Clock = std::chrono::steady_clock;

}  // namespace

UdpClient::UdpClient() {
  socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  // Without SO_BROADCAST the kernel refuses sends to the broadcast address.
  if (socket_ < 0 || ::setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
    throw std::runtime_error(std::string("cannot open a broadcast UDP socket: ") +
                             std::strerror(errno));
  }
}

UdpClient::~UdpClient() { ::close(socket_); }

void UdpClient::Broadcast(std::span<const std::uint8_t> datagram) {
  SendTo(datagram, INADDR_BROADCAST);
}

void UdpClient::SendToLoopback(std::span<const std::uint8_t> datagram) {
  SendTo(datagram, INADDR_LOOPBACK);
}

void UdpClient::SendTo(std::span<const std::uint8_t> datagram, std::uint32_t address) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(address);
  to.sin_port = htons(kDevicePort);
  if (::sendto(socket_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to),
               sizeof to) != static_cast<ssize_t>(datagram.size())) {
    throw std::runtime_error(std::string("sendto: ") + std::strerror(errno));
  }
}

std::optional<Bytes> UdpClient::Receive(std::chrono::milliseconds timeout) {
  std::optional<Sent> sent = ReceiveWithSender(timeout);
  if (!sent) return std::nullopt;
  return std::move(sent->bytes);
}

std::optional<UdpClient::Sent> UdpClient::ReceiveWithSender(std::chrono::milliseconds timeout) {
  pollfd readable{socket_, POLLIN, 0};
  if (::poll(&readable, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
  Bytes datagram(kReceiveSize);
  sockaddr_in from{};
  socklen_t fromLength = sizeof from;
  const ssize_t length = ::recvfrom(socket_, datagram.data(), datagram.size(), MSG_DONTWAIT,
                                    reinterpret_cast<sockaddr*>(&from), &fromLength);
  if (length < 0) return std::nullopt;
  datagram.resize(static_cast<std::size_t>(length));
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
  return Sent{std::move(datagram), text};
}

std::vector<Bytes> UdpClient::ReceiveThrough(const std::function<bool(const Bytes&)>& last,
                                             std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  std::vector<Bytes> received;
  // Each wait gets only the time left: of 100 ms, a reply after 30 leaves 70. Clamping at zero
  // matters because poll waits without limit on a negative timeout; at zero, datagrams already
  // waiting are still taken.
  while (std::optional<Bytes> datagram = Receive(std::chrono::ceil<std::chrono::milliseconds>(
             std::max(deadline - Clock::now(), Clock::duration::zero())))) {
    received.push_back(*datagram);
    if (last(*datagram)) break;
  }
  return received;
}

}  // namespace veltrane::e2e
