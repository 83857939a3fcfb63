// SPDX-License-Identifier: MIT
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <optional>

#include "device.h"
#include "held_addresses.h"

namespace devsim {

struct Received {
  Bytes bytes;
  sockaddr_in from{};  // where the answers go
  in_addr to{};        // the address the sender aimed at, such as 255.255.255.255
};

// The devices' UDP port on every local address, non-blocking. Tells each datagram's
// destination address (IP_PKTINFO), so a log shows whether a request was a broadcast.
class DevicePort {
 public:
  // Throws std::runtime_error when the port cannot be bound.
  explicit DevicePort(std::uint16_t port);
  ~DevicePort();
  DevicePort(const DevicePort&) = delete;
  DevicePort& operator=(const DevicePort&) = delete;

  int descriptor() const { return socket_; }

  // The next waiting datagram, whole, or nothing.
  std::optional<Received> Receive();
  // Sends from `from`, as the device of that address answers, where this host holds the
  // address and may send from it to `to` (every 127.x.x.x address to loopback); else, and
  // without `from`, from the port's own address, the kernel's choice for `to`. Failures are
  // not reported: a real device does not know whether its answer arrived.
  void Send(const Bytes& datagram, const sockaddr_in& to, std::optional<in_addr> from);

 private:
  // False where the kernel refused `from` as the source for `to`: nothing went out.
  bool SendFrom(const Bytes& datagram, const sockaddr_in& to, in_addr from);

  int socket_ = -1;
  HeldAddresses held_;
};

}  // namespace devsim
