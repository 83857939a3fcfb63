// SPDX-License-Identifier: MIT
// The real window over the real sockets lists the simulator's sample devices at start-up and
// shows the one the user selects. Runs only inside scripts/isolated-net.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "protocol/posix_socket_layer.h"
#include "testing/devsim_process.h"
#include "testing/private_network.h"
#include "ui/device_tool_dlg.h"
#include "ui/waiting_socket_layer.h"

using veltrane::ui::CDeviceToolDlg;
using veltrane::ui::WaitingSocketLayer;

namespace {

// The texts come in row order with duplicates kept, so a comparison checks the order and number of
// rows as well.
QStringList Rows(const QListWidget& list) {
  QStringList rows;
  for (int i = 0; i < list.count(); ++i) rows << list.item(i)->text();
  return rows;
}

}  // namespace

class SampleDevicesEndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  // Outside a private network no test function runs.
  void initTestCase() { QVERIFY(veltrane::InPrivateNetwork(QTest::currentAppName())); }
  void shouldListTheSampleDevicesAndShowTheOneTheUserSelects();
};

void SampleDevicesEndToEndTest::shouldListTheSampleDevicesAndShowTheOneTheUserSelects() {
  // The simulator is started before the window, whose start-up discovery needs someone to answer.
  // Locals are destroyed in reverse order, so the window goes before the socket layers it works
  // through.
  veltrane::e2e::DevsimProcess devsim({"--devices", veltrane::e2e::SampleDevicesFile().string()});
  veltrane::PosixSocketLayer posix;
  WaitingSocketLayer sockets(posix);

  CDeviceToolDlg window(sockets);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  auto* list = window.findChild<QListWidget*>(QStringLiteral("deviceList"));
  // Compared without further waiting, so the discovery has to be finished by the time the window
  // is exposed. The two "Backup" rows show that devices sharing a name are not merged.
  QCOMPARE(Rows(*list),
           (QStringList{"Office-NAS", "Media-Server-Box", "Backup", "Backup", "Studio-Archive"}));

  // Row 1 is "Media-Server-Box"; the details below are those of that device.
  const QRect row = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());

  // Labels and line edits both have a "text" property, so one lookup serves both kinds of control.
  const auto text = [&](const char* name) {
    return window.findChild<QWidget*>(QString::fromLatin1(name))->property("text").toString();
  };
  QCOMPARE(text("descriptionField"), QStringLiteral("Living room media store"));
  QCOMPARE(text("macAddressField"), QStringLiteral("02:4e:56:00:10:02"));
  QCOMPARE(text("ipStatusField"), QStringLiteral("DHCP"));
  QCOMPARE(text("ipAddressEntry"), QStringLiteral("127.0.0.57"));
  QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("protocolCombo"))->currentIndex(), 1);
  // The device is on DHCP, index 1, so the address entries are filled but disabled. The gateway
  // entry stands for the group.
  QVERIFY(!window.findChild<QWidget*>(QStringLiteral("gatewayEntry"))->isEnabled());
  QVERIFY(window.findChild<QWidget*>(QStringLiteral("applyButton"))->isEnabled());
}

QTEST_MAIN(SampleDevicesEndToEndTest)
#include "sample_devices_e2e_test.moc"
