// SPDX-License-Identifier: MIT
#pragma once

#include <thread>

#include "protocol/forwarding_socket_layer.h"

// The baseline: waiting as a plain poll-and-sleep loop does, a full pause after every empty
// poll whatever arrives meanwhile.
class LiteralPolling final : public veltrane::ForwardingSocketLayer {
 public:
  using ForwardingSocketLayer::ForwardingSocketLayer;

  void Pause(veltrane::SocketHandle, std::chrono::milliseconds duration) override {
    std::this_thread::sleep_for(duration);
  }
};
