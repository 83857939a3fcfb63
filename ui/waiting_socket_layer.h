// SPDX-License-Identifier: MIT
#pragma once

#include <QDeadlineTimer>
#include <QObject>

#include <optional>

#include "protocol/forwarding_socket_layer.h"

namespace veltrane::ui {

// The real sockets with a pause that keeps the window alive: while an operation waits, the
// window paints and answers the desktop, and user input is held back until the operation is
// over. Everything but the pause goes to the socket layer it wraps, whose handles must be
// file descriptors.
class WaitingSocketLayer final : public veltrane::ForwardingSocketLayer {
 public:
  // How long the window's events wait at most, counted on the wrapped layer's clock from the
  // first pause after they last ran, while a pause watches the socket alone: about a frame.
  static constexpr std::chrono::milliseconds kHoldAtMost{16};

  using ForwardingSocketLayer::ForwardingSocketLayer;

  // Waits until `socket` is readable or `duration` has passed. A device on the network
  // answers within moments, and painting the window first would keep its answer waiting for
  // milliseconds: the pause watches the socket alone first, as long as the window's events
  // have been held less than kHoldAtMost, then runs the window's events, user input excepted.
  // A pause right after a sleep runs the events at once, at most once in kHoldAtMost: the
  // sleep let a burst gather and the receive behind it found nothing, so the burst has
  // stopped and its rows are due.
  // The exchange pauses only after a receive found nothing, so nothing waits in the wrapped
  // layer's own queue and the socket tells readiness.
  void Pause(veltrane::SocketHandle socket, std::chrono::milliseconds duration) override;
  // Sleeps `duration` on the wrapped layer while the window's events have been held less
  // than kHoldAtMost, or else runs them meanwhile, user input excepted, whatever the socket
  // does.
  void Sleep(std::chrono::microseconds duration) override;

 private:
  // How long the window's events may still be held, or nothing once they have been held
  // kHoldAtMost; a hold begins here when none runs.
  std::optional<std::chrono::milliseconds> HoldLeft();
  // Runs the window's events, user input excepted, until `end`, or sooner once the socket
  // `endOnReadable`, if any, is readable.
  void RunEvents(std::optional<veltrane::SocketHandle> endOnReadable, const QDeadlineTimer& end);

  // Since when the window's events have been held, or nothing when they have run since.
  std::optional<veltrane::MonotonicTime> heldSince_;
  // The last wait was a sleep.
  bool sleptLast_ = false;
  // When a pause last ran the events at once behind a sleep.
  std::optional<veltrane::MonotonicTime> ranAtOnceAt_;
  // Receives the call that tells the window's events ran; going, it takes the call along.
  QObject eventsRan_;
};

}  // namespace veltrane::ui
