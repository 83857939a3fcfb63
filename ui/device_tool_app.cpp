// SPDX-License-Identifier: MIT
#include "ui/device_tool_app.h"

#include "inventory/socket_check.h"
#include "protocol/posix_socket_layer.h"
#include "ui/device_tool_dlg.h"
#include "ui/message_box.h"
#include "ui/waiting_socket_layer.h"

namespace {
constexpr int kSocketsFailed = 1;
}  // namespace

CDeviceToolApp::CDeviceToolApp(int& argc, char** argv) : QApplication(argc, argv) {}

int CDeviceToolApp::Run() {
  veltrane::PosixSocketLayer posix;
  WaitingSocketLayer sockets(posix);
  return RunDeviceTool(sockets);
}

int RunDeviceTool(veltrane::SocketLayer& sockets) {
  if (!veltrane::CheckSocketInterface(sockets)) {
    // The users know this text; the full-width stop is part of it.
    ShowToolMessage(nullptr, QStringLiteral("Windows socket initialization failed。"));
    return kSocketsFailed;
  }
  CDeviceToolDlg window(sockets);
  window.exec();
  return 0;
}
