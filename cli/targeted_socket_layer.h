// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "protocol/forwarding_socket_layer.h"

namespace veltrane::cli {

// Sends what the exchange addresses to the limited broadcast address to one IPv4 address
// instead, on the same port: a device's own address across a router, or the broadcast
// address of a subnet the workstation is not on. Everything else passes unchanged.
class TargetedSocketLayer final : public ForwardingSocketLayer {
 public:
  // `target` in host byte order.
  TargetedSocketLayer(SocketLayer& next, std::uint32_t target);

  bool SendTo(SocketHandle socket, std::span<const std::uint8_t> datagram,
              Ipv4Endpoint destination, InterfaceIndex interfaceIndex) override;

 private:
  std::uint32_t target_;
};

}  // namespace veltrane::cli
