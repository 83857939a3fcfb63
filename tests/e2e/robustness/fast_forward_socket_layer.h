// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>

#include "protocol/forwarding_socket_layer.h"

namespace veltrane::robustness {

// Real sockets on a clock that runs ahead once the replies are in: a pause waits at most
// `realPause` (and still ends as soon as a datagram is readable), then the clock moves on by
// the rest of the pause asked for. Every wait thus ends after the same pauses as ever, each a
// few milliseconds long instead of a hundred, while every datagram really goes over the
// sockets. While the last request still has replies owed, pauses are real: however busy
// the machine, the devices get the whole wait to answer in, and only the silence after
// their answers is skipped.
class FastForwardSocketLayer final : public ForwardingSocketLayer {
 public:
  // How many replies a request brings.
  using RepliesTo = std::function<int(std::span<const std::uint8_t> request)>;

  FastForwardSocketLayer(SocketLayer& next, std::chrono::milliseconds realPause,
                         RepliesTo repliesTo)
      : ForwardingSocketLayer(next), realPause_(realPause), repliesTo_(std::move(repliesTo)) {}

  bool SendTo(SocketHandle socket, std::span<const std::uint8_t> datagram,
              Ipv4Endpoint destination, InterfaceIndex interfaceIndex) override {
    const bool sent = ForwardingSocketLayer::SendTo(socket, datagram, destination, interfaceIndex);
    if (sent) owed_ = repliesTo_(datagram);
    return sent;
  }
  std::optional<Received> Receive(SocketHandle socket, std::span<std::uint8_t> buffer) override {
    auto received = ForwardingSocketLayer::Receive(socket, buffer);
    if (received && owed_ > 0) --owed_;
    return received;
  }
  void Pause(SocketHandle socket, std::chrono::milliseconds duration) override {
    if (owed_ > 0) return ForwardingSocketLayer::Pause(socket, duration);
    const MonotonicTime start = ForwardingSocketLayer::Now();
    ForwardingSocketLayer::Pause(socket, std::min(duration, realPause_));
    const auto waited = ForwardingSocketLayer::Now() - start;
    if (waited < duration) ahead_ += duration - waited;
  }
  MonotonicTime Now() const override { return ForwardingSocketLayer::Now() + ahead_; }

 private:
  std::chrono::milliseconds realPause_;
  RepliesTo repliesTo_;
  int owed_ = 0;
  MonotonicTime::duration ahead_{};
};

}  // namespace veltrane::robustness
