// SPDX-License-Identifier: MIT
// A device row's tooltip tells where the device is: its addresses and the interfaces it was
// heard on, as plain text.
#include <QListWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include "tests/ui/window_harness.h"

using veltrane::fakes::Announcement;
using veltrane::fakes::WindowHarness;

// Opens the window on two fake devices, sends a tooltip event to one row of the list and compares
// the tip, read back as plain text, with the text expected for that row. The data method lists the
// cases and the other method runs once for each, with a harness of its own.
class DeviceTooltipTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldTellWhereTheDeviceIs_data();
  void shouldTellWhereTheDeviceIs();
};

void DeviceTooltipTest::shouldTellWhereTheDeviceIs_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("shown");
  QTest::newRow("heardOnTwoLinks") << 0
                                   << "IP address: 10.0.0.1\nMAC address: 02:00:00:00:00:01\n"
                                      "Web address: http://10.0.0.1:80\nHeard on: wlan0, eth0";
  QTest::newRow("markupShownAsItIsAndNoWebAddress")
      << 1 << "IP address: <b>10.0.0.2</b>\nMAC address: 02:00:00:00:00:02\nHeard on: eth0";
}

void DeviceTooltipTest::shouldTellWhereTheDeviceIs() {
  QFETCH(int, row);
  QFETCH(QString, shown);
  WindowHarness harness;
  constexpr veltrane::InterfaceIndex kCable{2};
  constexpr veltrane::InterfaceIndex kWifi{3};
  harness.sockets.interfaces = {{.index = kCable, .name = "eth0"}, {.index = kWifi, .name = "wlan0"}};
  // The links are given Wi-Fi first, against the order of the interface table, and the tip must
  // keep that order: "wlan0, eth0".
  harness.AddDevice(1).links = {kWifi, kCable};
  auto& markup = harness.AddDevice(2);
  markup.announcement = Announcement(markup.mac, "Device-2", "<b>10.0.0.2</b>");
  harness.Open();
  auto* list = harness.Find<QListWidget>("deviceList");
  QCOMPARE(list->count(), 2);

  const QPoint place = list->visualItemRect(list->item(row)).center();
  QHelpEvent hover(QEvent::ToolTip, place, list->viewport()->mapToGlobal(place));
  QCoreApplication::sendEvent(list->viewport(), &hover);

  QVERIFY(QToolTip::isVisible());
  QTextDocument rendered;
  rendered.setHtml(QToolTip::text());
  QCOMPARE(rendered.toPlainText(), shown);
  QToolTip::hideText();
}

QTEST_MAIN(DeviceTooltipTest)
#include "device_tooltip_test.moc"
