// SPDX-License-Identifier: MIT
#include "cli/targeted_socket_layer.h"

#include "protocol/constants.h"

namespace veltrane::cli {

// Stands in front of another socket layer and swaps the destination of broadcast datagrams before
// handing them on.
TargetedSocketLayer::TargetedSocketLayer(SocketLayer& next, std::uint32_t target)
    : ForwardingSocketLayer(next), target_(target) {}

bool TargetedSocketLayer::SendTo(SocketHandle socket, std::span<const std::uint8_t> datagram,
                                 Ipv4Endpoint destination, InterfaceIndex interfaceIndex) {
  // The endpoint was passed by value, so the caller's own copy keeps the broadcast address.
  if (destination.address == BROADCAST_ADDRESS) destination.address = target_;
  return ForwardingSocketLayer::SendTo(socket, datagram, destination, interfaceIndex);
}

}  // namespace veltrane::cli
