// SPDX-License-Identifier: MIT
#include "tests/ui/window_harness.h"

#include <QListWidget>

namespace veltrane::fakes {

// Joins scripted devices and the real window on one fake socket layer, then drives that window
// with synthetic mouse input. AddDevice() feeds the layer's script, Build() creates the window on
// the same layer, and the row helpers look up the list by object name and turn a row into a point.
// Call the row helpers only after Open(), since they go through the window. What the window sent
// is read back from the layer's log.
ScriptedDevices::Device WindowHarness::NumberedDevice(int n, std::uint8_t protocol) {
  const auto octet = static_cast<std::uint8_t>(n);
  const MacAddress mac{0x02, 0x00, 0x00, 0x00, 0x00, octet};
  const std::string name = "Device-" + std::to_string(n);
  const std::string ip = "10.0.0." + std::to_string(n);
  return {mac,
          Announcement(mac, name, ip),
          {{16, SystemInfoReply(mac, "V1.0", name, "Shelf " + std::to_string(n))},
           {18, NetworkInfoReply(mac, protocol, ip, "255.255.255.0", "10.0.0.254", "10.0.0.253",
                                 "10.0.0.252")},
           {19, SetNetworkInfoReply(mac, 0)}}};
}

ScriptedDevices::Device& WindowHarness::AddDevice(int n, std::uint8_t protocol) {
  return devices.Add(NumberedDevice(n, protocol));
}

ui::CDeviceToolDlg& WindowHarness::Build() {
  window = std::make_unique<ui::CDeviceToolDlg>(sockets);
  return *window;
}

ui::CDeviceToolDlg& WindowHarness::Open() {
  Build();
  window->show();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window.get())) qWarning("the window did not become active");
  return *window;
}

int WindowHarness::RequestsSent(std::uint16_t command) const {
  int count = 0;
  // Adds the comparison as 0 or 1; only the first byte of each datagram is compared.
  for (const auto& sent : sockets.sent()) count += sent.bytes.at(0) == command;
  return count;
}

void WindowHarness::OnEachRequest(std::function<void(const FakeSocketLayer::Sent&)> action) {
  // The old handler is copied before it is replaced, so the wrapper calls that one and not itself.
  // Repeated calls nest, with earlier actions running first.
  auto answer = sockets.onSend;
  sockets.onSend = [answer, action](const FakeSocketLayer::Sent& sent) {
    answer(sent);
    action(sent);
  };
}

void WindowHarness::ClickRow(int row) {
  auto* list = Find<QListWidget>("deviceList");
  // The rectangle is in viewport coordinates, so the click goes to the viewport.
  const QRect place = list->visualItemRect(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
}

void WindowHarness::MouseThroughWindow(QTest::MouseAction action, Qt::MouseButton button,
                                       QWidget& widget, QPoint at) {
  QTest::mouseEvent(action, window->windowHandle(), button, {}, widget.mapTo(window.get(), at));
}

void WindowHarness::RightClick(QWidget& widget, QPoint at) {
  MouseThroughWindow(QTest::MouseClick, Qt::RightButton, widget, at);
}

void WindowHarness::RightClickRow(int row) {
  auto* list = Find<QListWidget>("deviceList");
  RightClick(*list->viewport(), list->visualItemRect(list->item(row)).center());
}

void WindowHarness::DoubleClickRow(int row) {
  auto* list = Find<QListWidget>("deviceList");
  MouseThroughWindow(QTest::MouseDClick, Qt::LeftButton, *list->viewport(),
                     list->visualItemRect(list->item(row)).center());
}

}  // namespace veltrane::fakes
