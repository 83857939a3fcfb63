// SPDX-License-Identifier: MIT
#include "bench/timed_sockets.h"

#include "bench/process_figures.h"

bool TimedSockets::SendTo(veltrane::SocketHandle socket, std::span<const std::uint8_t> datagram,
                          veltrane::Ipv4Endpoint destination) {
  const bool sent = ForwardingSocketLayer::SendTo(socket, datagram, destination);
  sentAt = Now();
  cpuAtSend = CpuTime();
  return sent;
}

std::optional<std::size_t> TimedSockets::Receive(veltrane::SocketHandle socket,
                                                 std::span<std::uint8_t> buffer) {
  if (lastWasDatagram_) lastHandledAt = Now();
  const auto length = ForwardingSocketLayer::Receive(socket, buffer);
  lastWasDatagram_ = length.has_value();
  datagrams += lastWasDatagram_ ? 1 : 0;
  return length;
}

void TimedSockets::CloseSocket(veltrane::SocketHandle socket) {
  ForwardingSocketLayer::CloseSocket(socket);
  closedAt = Now();
  cpuAtClose = CpuTime();
}

void TimedSockets::Reset() {
  sentAt = lastHandledAt = closedAt = {};
  cpuAtSend = cpuAtClose = {};
  datagrams = 0;
  lastWasDatagram_ = false;
}
