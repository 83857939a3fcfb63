// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "protocol/datagram.h"
#include "protocol/forwarding_socket_layer.h"
#include "tests/fakes/fake_socket_layer.h"

namespace veltrane::fuzz {

// One datagram a receive handed to the tool.
struct Handout {
  std::uint16_t awaiting;  // command of the last request sent before it
  std::size_t length;      // as it arrived; the tool drops it when over MAX_DATAGRAM_SIZE
  fakes::Bytes bytes;    // as much of it as the receive buffer held
};

// Whether the tool must take `handout` as the awaited reply: handed over while `command` was
// awaited, no longer than 1024 bytes, at least `length` long, with that command and `mac`.
bool IsAwaitedReply(const Handout& handout, std::uint16_t command, std::size_t length,
                    const MacAddress& mac);

// The fake socket layer with the fuzz input arriving as datagrams after a request, and every
// receive watched, so a target can check the tool between any two datagrams.
class WatchedSockets final : public ForwardingSocketLayer {
 public:
  explicit WatchedSockets(fakes::FakeSocketLayer& fake) : ForwardingSocketLayer(fake), fake_(fake) {}

  // `input` is a script of frames: delay in ms (16 bits, little-endian), length (the same),
  // then that many bytes (fewer in a last frame cut short). Each frame's datagram arrives its
  // delay after the first request with `command` is sent.
  void DeliverOnSend(std::uint16_t command, std::span<const std::uint8_t> input);

  // Runs before every receive.
  std::function<void()> beforeReceive;
  // Every datagram handed over, in order.
  const std::vector<Handout>& received() const { return received_; }
  // The datagram the latest receive handed over, or nullptr when it found nothing.
  const Handout* lastReceived() const { return lastFound_ ? &received_.back() : nullptr; }

  bool SendTo(SocketHandle socket, std::span<const std::uint8_t> datagram,
              Ipv4Endpoint destination, InterfaceIndex interfaceIndex) override;
  std::optional<Received> Receive(SocketHandle socket, std::span<std::uint8_t> buffer) override;

 private:
  fakes::FakeSocketLayer& fake_;
  std::optional<std::uint16_t> deliverOn_;
  std::span<const std::uint8_t> script_;
  std::uint16_t awaiting_ = 0;
  std::vector<Handout> received_;
  bool lastFound_ = false;
};

}  // namespace veltrane::fuzz
