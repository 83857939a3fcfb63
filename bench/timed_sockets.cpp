// SPDX-License-Identifier: MIT
#include "bench/timed_sockets.h"

#include "bench/process_figures.h"

// Passes each call on to the real layer and notes the clock, CPU time and heap around it. The
// figures at the send and the close are taken after the forwarded call, so they include its cost,
// and a later send or close overwrites them. Reset must come between two measured runs, as the
// datagram count goes on growing otherwise.
bool TimedSockets::SendTo(veltrane::SocketHandle socket, std::span<const std::uint8_t> datagram,
                          veltrane::Ipv4Endpoint destination, veltrane::InterfaceIndex interfaceIndex) {
  const bool sent = ForwardingSocketLayer::SendTo(socket, datagram, destination, interfaceIndex);
  sentAt = Now();
  cpuAtSend = CpuTime();
  heapAtSend = HeapInUse();
  return sent;
}

std::optional<veltrane::Received> TimedSockets::Receive(veltrane::SocketHandle socket,
                                                        std::span<std::uint8_t> buffer) {
  // The caller handles a datagram between two receives, so the start of this call marks the end of
  // that work. After an empty receive the stamp stays, which keeps idle waiting out of it.
  if (lastWasDatagram_) lastHandledAt = Now();
  const auto received = ForwardingSocketLayer::Receive(socket, buffer);
  lastWasDatagram_ = received.has_value();
  datagrams += lastWasDatagram_ ? 1 : 0;
  return received;
}

void TimedSockets::CloseSocket(veltrane::SocketHandle socket) {
  ForwardingSocketLayer::CloseSocket(socket);
  closedAt = Now();
  cpuAtClose = CpuTime();
  heapAtClose = HeapInUse();
}

void TimedSockets::Reset() {
  sentAt = lastHandledAt = closedAt = {};
  cpuAtSend = cpuAtClose = {};
  heapAtSend = heapAtClose = 0;
  datagrams = 0;
  // Left set, it would make the first Receive of the next run stamp the end of a datagram from the
  // run before.
  lastWasDatagram_ = false;
}
