// SPDX-License-Identifier: MIT
#include "ui/waiting_socket_layer.h"

#include <poll.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <utility>

namespace veltrane::ui {

namespace {

bool ReadableWithin(veltrane::SocketHandle socket, std::chrono::milliseconds wait) {
  pollfd readable{socket, POLLIN, 0};
  return ::poll(&readable, 1, static_cast<int>(wait.count())) > 0;
}

}  // namespace

std::optional<std::chrono::milliseconds> WaitingSocketLayer::HoldLeft() {
  const veltrane::MonotonicTime now = Now();
  if (!heldSince_) {
    heldSince_ = now;
    // Runs with the window's events, whichever loop runs them: the window's own between
    // operations, or a pause's below.
    QMetaObject::invokeMethod(&eventsRan_, [this] { heldSince_.reset(); }, Qt::QueuedConnection);
  }
  const auto held = now - *heldSince_;
  if (held >= kHoldAtMost) return std::nullopt;
  return std::chrono::ceil<std::chrono::milliseconds>(kHoldAtMost - held);
}

void WaitingSocketLayer::Pause(veltrane::SocketHandle socket, std::chrono::milliseconds duration) {
  const QDeadlineTimer end(duration, Qt::PreciseTimer);
  // Nothing came since the events ran through the last pause: nothing waits for them, and a
  // datagram would wait behind none. The events run at once, ended by a datagram as ever:
  // the quiet listening costs the one wake-up a pause.
  if (quiet_) {
    quiet_ = !RunEvents(socket, end, false);
    return;
  }
  const auto left = HoldLeft();
  // Behind a sleep the burst has stopped: its rows are shown now, not a frame later. A burst
  // that comes in spurts would stop as often, and is shown at most once a frame so.
  const veltrane::MonotonicTime now = Now();
  const bool atOnce = std::exchange(sleptLast_, false) && (!ranAtOnceAt_ || now - *ranAtOnceAt_ >= kHoldAtMost);
  if (atOnce) ranAtOnceAt_ = now;
  if (left && !atOnce) {
    if (ReadableWithin(socket, std::min(duration, *left))) return;
  }
  quiet_ = !RunEvents(socket, end, true);
}

void WaitingSocketLayer::Sleep(std::chrono::microseconds duration) {
  sleptLast_ = true;
  if (HoldLeft()) return ForwardingSocketLayer::Sleep(duration);
  RunEvents(std::nullopt, QDeadlineTimer(duration, Qt::PreciseTimer), true);
}

std::optional<veltrane::Received> WaitingSocketLayer::Receive(veltrane::SocketHandle socket,
                                                            std::span<std::uint8_t> buffer) {
  receivedFrom_ = socket;
  std::optional<veltrane::Received> received = receiver_.Take(socket, buffer);
  if (!received) received = ForwardingSocketLayer::Receive(socket, buffer);
  if (received) quiet_ = false;
  return received;
}

bool WaitingSocketLayer::SendTo(veltrane::SocketHandle socket, std::span<const std::uint8_t> datagram,
                                veltrane::Ipv4Endpoint destination, veltrane::InterfaceIndex interfaceIndex) {
  quiet_ = false;
  return ForwardingSocketLayer::SendTo(socket, datagram, destination, interfaceIndex);
}

void WaitingSocketLayer::CloseSocket(veltrane::SocketHandle socket) {
  receiver_.Drop(socket);
  if (receivedFrom_ == socket) receivedFrom_ = veltrane::kNoSocket;
  ForwardingSocketLayer::CloseSocket(socket);
}

bool WaitingSocketLayer::RunEvents(std::optional<veltrane::SocketHandle> endOnReadable, const QDeadlineTimer& end,
                                   bool receiveMeanwhile) {
  QEventLoop loop;
  // A pause waits on its socket, a sleep on the one the exchange received from last. While
  // the thread receives from it, its readiness is the thread's.
  const veltrane::SocketHandle waitedOn = endOnReadable.value_or(receivedFrom_);
  const bool receiving = receiveMeanwhile && waitedOn != veltrane::kNoSocket && receiver_.Start(waitedOn);
  bool readableSeen = false;
  std::optional<QSocketNotifier> readable;
  if (endOnReadable) {
    readable.emplace(receiving ? receiver_.TakenSignal() : *endOnReadable, QSocketNotifier::Read);
    QObject::connect(&*readable, &QSocketNotifier::activated, &loop, [&] {
      readableSeen = true;
      loop.quit();
    });
  }
  QTimer elapsed;
  elapsed.setSingleShot(true);
  elapsed.setTimerType(Qt::PreciseTimer);
  QObject::connect(&elapsed, &QTimer::timeout, &loop, &QEventLoop::quit);
  elapsed.start(std::chrono::ceil<std::chrono::milliseconds>(end.remainingTimeAsDuration()));
  // Held-back input is delivered when the window's own loop runs again.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (receiving) receiver_.Stop();
  return readableSeen;
}

}  // namespace veltrane::ui
