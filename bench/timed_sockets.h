// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/forwarding_socket_layer.h"

// Notes when things happen on the way from the exchange: the last request sent, the end of
// the handling of the last datagram received (the next receive begins after it), and the
// closing of the datagram socket that carried them; and the process's CPU time and heap in
// use at the send and at the close.
class TimedSockets final : public veltrane::ForwardingSocketLayer {
 public:
  using ForwardingSocketLayer::ForwardingSocketLayer;

  veltrane::MonotonicTime sentAt{};
  veltrane::MonotonicTime lastHandledAt{};
  veltrane::MonotonicTime closedAt{};
  std::chrono::microseconds cpuAtSend{};
  std::chrono::microseconds cpuAtClose{};
  std::size_t heapAtSend = 0;
  std::size_t heapAtClose = 0;
  std::size_t datagrams = 0;

  void Reset();

  bool SendTo(veltrane::SocketHandle socket, std::span<const std::uint8_t> datagram,
              veltrane::Ipv4Endpoint destination, veltrane::InterfaceIndex interfaceIndex) override;
  std::optional<veltrane::Received> Receive(veltrane::SocketHandle socket,
                                            std::span<std::uint8_t> buffer) override;
  void CloseSocket(veltrane::SocketHandle socket) override;

 private:
  bool lastWasDatagram_ = false;
};
