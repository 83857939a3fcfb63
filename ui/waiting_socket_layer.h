// SPDX-License-Identifier: MIT
#pragma once

#include <QDeadlineTimer>
#include <QObject>

#include <optional>

#include "protocol/forwarding_socket_layer.h"
#include "ui/background_receiver.h"

namespace veltrane::ui {

// The real sockets with a pause that keeps the window alive: while an operation waits, the
// window paints and answers the desktop, and user input is held back until the operation is
// over. While the window's events run in the middle of a burst of replies, the socket is
// received from on a thread of its own, so that a paint loses none of the burst to a full
// kernel buffer; the receives that follow take those first. Everything else goes to the socket
// layer it wraps, whose handles must be file descriptors.
class WaitingSocketLayer final : public veltrane::ForwardingSocketLayer {
 public:
  // How long the window's events wait at most, counted on the wrapped layer's clock from the
  // first pause after they last ran, while a pause watches the socket alone: about a frame.
  static constexpr std::chrono::milliseconds kHoldAtMost{16};

  explicit WaitingSocketLayer(veltrane::SocketLayer& next) : ForwardingSocketLayer(next), receiver_(next) {}

  // Waits until `socket` is readable or `duration` has passed. A device on the network
  // answers within moments, and painting the window first would keep its answer waiting for
  // milliseconds: the pause watches the socket alone first, as long as the window's events
  // have been held less than kHoldAtMost, then runs the window's events, user input excepted.
  // A pause right after a sleep runs the events at once, at most once in kHoldAtMost: the
  // sleep let a burst gather and the receive behind it found nothing, so the burst has
  // stopped and its rows are due. A pause after one that ran out, with nothing received nor
  // sent since, runs the events at once: they ran since anything came. The socket is received from on the
  // thread while the events run, except in such a quiet pause.
  // The exchange pauses only after a receive found nothing, so nothing waits in the wrapped
  // layer's own queue, nor in the thread's, and the socket tells readiness.
  void Pause(veltrane::SocketHandle socket, std::chrono::milliseconds duration) override;
  // Sleeps `duration` on the wrapped layer while the window's events have been held less
  // than kHoldAtMost, or else runs them meanwhile, user input excepted, whatever the socket
  // does, received from on the thread meanwhile.
  void Sleep(std::chrono::microseconds duration) override;
  // What the thread took while the window's events ran first, then the wrapped layer's.
  std::optional<veltrane::Received> Receive(veltrane::SocketHandle socket, std::span<std::uint8_t> buffer) override;
  void CloseSocket(veltrane::SocketHandle socket) override;
  // A request sent ends the quiet: its answers may come at once.
  bool SendTo(veltrane::SocketHandle socket, std::span<const std::uint8_t> datagram,
              veltrane::Ipv4Endpoint destination, veltrane::InterfaceIndex interfaceIndex) override;

 private:
  // How long the window's events may still be held, or nothing once they have been held
  // kHoldAtMost; a hold begins here when none runs.
  std::optional<std::chrono::milliseconds> HoldLeft();
  // Runs the window's events, user input excepted, until `end`, or sooner once the socket
  // `endOnReadable`, if any, is readable: true then. With `receiveMeanwhile`, as in the middle
  // of a burst, the socket waited on is received from on the thread meanwhile.
  bool RunEvents(std::optional<veltrane::SocketHandle> endOnReadable, const QDeadlineTimer& end,
                 bool receiveMeanwhile);

  // Since when the window's events have been held, or nothing when they have run since.
  std::optional<veltrane::MonotonicTime> heldSince_;
  // The last wait was a sleep.
  bool sleptLast_ = false;
  // The last wait was a pause that ran out, and no datagram was received nor request sent
  // since.
  bool quiet_ = false;
  // When a pause last ran the events at once behind a sleep.
  std::optional<veltrane::MonotonicTime> ranAtOnceAt_;
  // The socket of the latest receive, which a sleep waits for more on; kNoSocket once closed.
  veltrane::SocketHandle receivedFrom_ = veltrane::kNoSocket;
  BackgroundReceiver receiver_;
  // Receives the call that tells the window's events ran; going, it takes the call along.
  QObject eventsRan_;
};

}  // namespace veltrane::ui
