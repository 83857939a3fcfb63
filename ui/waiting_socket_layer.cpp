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
  const auto left = HoldLeft();
  // Behind a sleep the burst has stopped: its rows are shown now, not a frame later. A burst
  // that comes in spurts would stop as often, and is shown at most once a frame so.
  const veltrane::MonotonicTime now = Now();
  const bool atOnce = std::exchange(sleptLast_, false) && (!ranAtOnceAt_ || now - *ranAtOnceAt_ >= kHoldAtMost);
  if (atOnce) ranAtOnceAt_ = now;
  if (left && !atOnce) {
    if (ReadableWithin(socket, std::min(duration, *left))) return;
  }
  RunEvents(socket, end);
}

void WaitingSocketLayer::Sleep(std::chrono::microseconds duration) {
  sleptLast_ = true;
  if (HoldLeft()) return ForwardingSocketLayer::Sleep(duration);
  RunEvents(std::nullopt, QDeadlineTimer(duration, Qt::PreciseTimer));
}

void WaitingSocketLayer::RunEvents(std::optional<veltrane::SocketHandle> endOnReadable, const QDeadlineTimer& end) {
  QEventLoop loop;
  std::optional<QSocketNotifier> readable;
  if (endOnReadable) {
    readable.emplace(*endOnReadable, QSocketNotifier::Read);
    QObject::connect(&*readable, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
  }
  QTimer elapsed;
  elapsed.setSingleShot(true);
  elapsed.setTimerType(Qt::PreciseTimer);
  QObject::connect(&elapsed, &QTimer::timeout, &loop, &QEventLoop::quit);
  elapsed.start(std::chrono::ceil<std::chrono::milliseconds>(end.remainingTimeAsDuration()));
  // Held-back input is delivered when the window's own loop runs again.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace veltrane::ui
