// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/forwarding_socket_layer.h"

namespace veltrane::ui {

// The real sockets with a pause that keeps the window alive: while an operation waits, the
// window paints and answers the desktop, and user input is held back until the operation is
// over. Everything but the pause goes to the socket layer it wraps, whose handles must be
// file descriptors.
class WaitingSocketLayer final : public veltrane::ForwardingSocketLayer {
 public:
  using ForwardingSocketLayer::ForwardingSocketLayer;

  // Runs the window's events, user input excepted, until `socket` is readable or
  // `duration` has passed. The exchange pauses only after a receive found nothing, so
  // nothing waits in the wrapped layer's own queue and the socket tells readiness.
  void Pause(veltrane::SocketHandle socket, std::chrono::milliseconds duration) override;
};

}  // namespace veltrane::ui
