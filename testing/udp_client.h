// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace veltrane::e2e {

using Bytes = std::vector<std::uint8_t>;

// A bare UDP socket on a port of the kernel's choosing, for sending requests written by hand
// to the devices' port and reading whatever comes back. Only for use inside the private
// network namespace.
class UdpClient {
 public:
  UdpClient();
  ~UdpClient();
  UdpClient(const UdpClient&) = delete;
  UdpClient& operator=(const UdpClient&) = delete;

  // To 255.255.255.255, the devices' port, as the tool sends.
  void Broadcast(std::span<const std::uint8_t> datagram);
  // To 127.0.0.1, the devices' port.
  void SendToLoopback(std::span<const std::uint8_t> datagram);

  // The next datagram, whole, if one arrives within `timeout`.
  std::optional<Bytes> Receive(std::chrono::milliseconds timeout);
  // The same with the address it came from, in dotted decimal.
  struct Sent {
    Bytes bytes;
    std::string from;
  };
  std::optional<Sent> ReceiveWithSender(std::chrono::milliseconds timeout);
  // Every datagram up to and including the first that `last` accepts, or those that came
  // within `timeout` when none of them did.
  std::vector<Bytes> ReceiveThrough(const std::function<bool(const Bytes&)>& last,
                                    std::chrono::milliseconds timeout);

 private:
  void SendTo(std::span<const std::uint8_t> datagram, std::uint32_t address);

  int socket_ = -1;
};

}  // namespace veltrane::e2e
