// SPDX-License-Identifier: MIT
#include "ui/waiting_socket_layer.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

namespace veltrane::ui {

void WaitingSocketLayer::Pause(veltrane::SocketHandle socket, std::chrono::milliseconds duration) {
  QEventLoop loop;
  QSocketNotifier readable(socket, QSocketNotifier::Read);
  QObject::connect(&readable, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
  QTimer elapsed;
  elapsed.setSingleShot(true);
  elapsed.setTimerType(Qt::PreciseTimer);
  QObject::connect(&elapsed, &QTimer::timeout, &loop, &QEventLoop::quit);
  elapsed.start(duration);
  // Held-back input is delivered when the window's own loop runs again.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace veltrane::ui
