// SPDX-License-Identifier: MIT
#include "ui/device_tool_app.h"

#include <QEventLoop>

#include "inventory/socket_check.h"
#include "protocol/posix_socket_layer.h"
#include "ui/device_tool_dlg.h"
#include "ui/message_box.h"
#include "ui/termination_signals.h"
#include "ui/waiting_socket_layer.h"

namespace veltrane::ui {

namespace {
constexpr int kSocketsFailed = 1;
}  // namespace

CDeviceToolApp::CDeviceToolApp(int& argc, char** argv) : QApplication(argc, argv) {
  // Docks and task bars match the window to the menu entry by this name (on Wayland, the
  // window's app id).
  setDesktopFileName(QStringLiteral(VELTRANE_APP_ID));
}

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
  const TerminationSignals ending(window);
  // The window's own loop, as exec() would run it, but shown as an ordinary top-level window:
  // exec() would make it application-modal, which the window manager shows as a modal dialog
  // of the program and task bars may leave out. Nothing else is open for it to block.
  QEventLoop run;
  QObject::connect(&window, &QDialog::finished, &run, &QEventLoop::quit);
  window.show();
  // Active at once, with the focus on "Refresh list", as a modal window is made on showing.
  window.activateWindow();
  run.exec();
  return 0;
}

}  // namespace veltrane::ui
