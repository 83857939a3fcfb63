// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <chrono>

#include "protocol/forwarding_socket_layer.h"

namespace veltrane::robustness {

// Real sockets on a clock that runs ahead: a pause waits at most `realPause` (and still ends
// as soon as a datagram is readable), then the clock moves on by the rest of the pause asked
// for. Every wait thus ends after the same pauses as ever, each a few milliseconds long
// instead of a hundred, while every datagram really goes over the sockets.
class FastForwardSocketLayer final : public ForwardingSocketLayer {
 public:
  FastForwardSocketLayer(SocketLayer& next, std::chrono::milliseconds realPause)
      : ForwardingSocketLayer(next), realPause_(realPause) {}

  void Pause(SocketHandle socket, std::chrono::milliseconds duration) override {
    const MonotonicTime start = ForwardingSocketLayer::Now();
    ForwardingSocketLayer::Pause(socket, std::min(duration, realPause_));
    const auto waited = ForwardingSocketLayer::Now() - start;
    if (waited < duration) ahead_ += duration - waited;
  }
  MonotonicTime Now() const override { return ForwardingSocketLayer::Now() + ahead_; }

 private:
  std::chrono::milliseconds realPause_;
  MonotonicTime::duration ahead_{};
};

}  // namespace veltrane::robustness
