// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

#include "protocol/socket_layer.h"

namespace veltrane::ui {

// The program: checks that sockets work, then runs the main window until it ends.
class CDeviceToolApp : public QApplication {
  Q_OBJECT

 public:
  CDeviceToolApp(int& argc, char** argv);

  // The exit status: 0 once the window has ended, 1 when sockets do not work.
  int Run();
};

// Run() on the given sockets.
int RunDeviceTool(veltrane::SocketLayer& sockets);

}  // namespace veltrane::ui
