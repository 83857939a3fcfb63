// SPDX-License-Identifier: MIT
#pragma once

#include <QTest>
#include <QWidget>

#include <memory>

#include "tests/fakes/fake_socket_layer.h"
#include "tests/fakes/scripted_devices.h"
#include "ui/device_tool_dlg.h"

namespace veltrane::fakes {

// The main window on the fake socket layer. Devices are scripted before Open(), since the
// window's first discovery runs while it is built.
class WindowHarness {
 public:
  FakeSocketLayer sockets;
  ScriptedDevices devices{sockets};
  std::unique_ptr<ui::CDeviceToolDlg> window;

  // Device n: "Device-n", MAC 02:00:00:00:00:0n, 10.0.0.n, answering every request, its
  // settings with the given protocol (0 static, 1 DHCP), an update with success.
  static ScriptedDevices::Device NumberedDevice(int n, std::uint8_t protocol = 0);
  ScriptedDevices::Device& AddDevice(int n, std::uint8_t protocol = 0);

  // Builds the window and shows it as the active window.
  ui::CDeviceToolDlg& Open();
  // Builds it without showing it.
  ui::CDeviceToolDlg& Build();

  template <typename T = QWidget>
  T* Find(const char* objectName) const {
    return window->findChild<T*>(QString::fromLatin1(objectName));
  }

  // The requests sent so far with this command.
  int RequestsSent(std::uint16_t command) const;
  // Runs `action` each time a request goes out, after the scripted devices have answered.
  void OnEachRequest(std::function<void(const FakeSocketLayer::Sent&)> action);
  // Clicks row `row` of the device list with the mouse, as the user does.
  void ClickRow(int row);
  // A mouse action through the window, as the platform delivers it (so a right click brings
  // a context menu and a double click comes as two clicks and a double-click), at `at` in
  // `widget`.
  void MouseThroughWindow(QTest::MouseAction action, Qt::MouseButton button, QWidget& widget,
                          QPoint at);
  void RightClick(QWidget& widget, QPoint at);
  // At the centre of row `row` of the device list.
  void RightClickRow(int row);
  void DoubleClickRow(int row);
};

}  // namespace veltrane::fakes
