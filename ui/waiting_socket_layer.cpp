// SPDX-License-Identifier: MIT
#include "ui/waiting_socket_layer.h"

#include <poll.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

namespace veltrane::ui {

namespace {

bool ReadableWithin(veltrane::SocketHandle socket, std::chrono::milliseconds wait) {
  pollfd readable{socket, POLLIN, 0};
  return ::poll(&readable, 1, static_cast<int>(wait.count())) > 0;
}

}  // namespace

void WaitingSocketLayer::Pause(veltrane::SocketHandle socket, std::chrono::milliseconds duration) {
  const QDeadlineTimer end(duration, Qt::PreciseTimer);
  const veltrane::MonotonicTime now = Now();
  if (!heldSince_) {
    heldSince_ = now;
    // Runs with the window's events, whichever loop runs them: the window's own between
    // operations, or this pause's below.
    QMetaObject::invokeMethod(&eventsRan_, [this] { heldSince_.reset(); }, Qt::QueuedConnection);
  }
  if (const auto held = now - *heldSince_; held < kHoldAtMost) {
    const auto alone = std::min(duration, std::chrono::ceil<std::chrono::milliseconds>(kHoldAtMost - held));
    if (ReadableWithin(socket, alone)) return;
  }

  QEventLoop loop;
  QSocketNotifier readable(socket, QSocketNotifier::Read);
  QObject::connect(&readable, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
  QTimer elapsed;
  elapsed.setSingleShot(true);
  elapsed.setTimerType(Qt::PreciseTimer);
  QObject::connect(&elapsed, &QTimer::timeout, &loop, &QEventLoop::quit);
  elapsed.start(std::chrono::ceil<std::chrono::milliseconds>(end.remainingTimeAsDuration()));
  // Held-back input is delivered when the window's own loop runs again.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace veltrane::ui
