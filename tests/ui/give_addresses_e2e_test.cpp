// SPDX-License-Identifier: MIT
// The real window over the real sockets on a display, beside the simulator playing twenty
// cameras on one factory address (scripts/with-sample-devices, DEVSIM_DEVICES): the device
// table, all selected, given addresses from a range by name, reviewed and applied; each
// camera takes exactly one update and ends at its address. Runs only inside the private
// network that script makes.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "protocol/posix_socket_layer.h"
#include "testing/devsim_log.h"
#include "testing/private_network.h"
#include "tests/ui/modal_answerer.h"
#include "ui/address_batch_model.h"
#include "ui/address_batch_window.h"
#include "ui/device_table_model.h"
#include "ui/device_table_window.h"
#include "ui/device_tool_dlg.h"
#include "ui/give_addresses_dialog.h"
#include "ui/waiting_socket_layer.h"

using veltrane::fakes::ModalAnswerer;
using veltrane::ui::AddressBatchModel;
using veltrane::ui::AddressBatchWindow;
using veltrane::ui::DeviceTableModel;
using veltrane::ui::GiveAddressesDialog;

namespace {

constexpr int kCameras = 20;

// Cam-NN answers with the MAC 02:4e:56:00:40:(21 - NN).
std::string MacOfCamera(int number) {
  char mac[32];
  std::snprintf(mac, sizeof mac, "02:4e:56:00:40:%02x", kCameras + 1 - number);
  return mac;
}

// The IP address of each update the simulator took, by the MAC of the device that took it,
// read from the update's bytes at the payload's offset.
std::multimap<std::string, std::string> UpdatesTaken(const char* logFile) {
  std::multimap<std::string, std::string> updates;
  std::ifstream log(logFile);
  for (std::string line; std::getline(log, line);) {
    const auto datagram = veltrane::e2e::ParseLogLine(line);
    if (!datagram || datagram->updated.empty() || datagram->bytes.size() < 28) continue;
    std::string ip(datagram->bytes.begin() + 13, datagram->bytes.begin() + 28);
    ip.resize(ip.find('\0') == std::string::npos ? ip.size() : ip.find('\0'));
    for (const std::string& mac : datagram->updated) updates.emplace(mac, ip);
  }
  return updates;
}

QStringList Column(const QAbstractItemModel& rows, int column) {
  QStringList cells;
  for (int row = 0; row < rows.rowCount(); ++row) cells << rows.index(row, column).data().toString();
  return cells;
}

}  // namespace

class GiveAddressesEndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  // Outside a private network no test function runs.
  void initTestCase() { QVERIFY(veltrane::InPrivateNetwork(QTest::currentAppName())); }
  void shouldGiveTwentyCamerasOnOneAddressEachItsOwnWithOneUpdateEach();
};

void GiveAddressesEndToEndTest::shouldGiveTwentyCamerasOnOneAddressEachItsOwnWithOneUpdateEach() {
  const char* logFile = std::getenv("DEVSIM_LOG");
  QVERIFY2(logFile != nullptr, "run through scripts/with-sample-devices");
  veltrane::PosixSocketLayer posix;
  veltrane::ui::WaitingSocketLayer sockets(posix);
  veltrane::ui::CDeviceToolDlg window(sockets);
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QCOMPARE(window.findChild<QListWidget*>(QStringLiteral("deviceList"))->count(), kCameras);

  QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
  auto* table = window.findChild<veltrane::ui::DeviceTableWindow*>(QStringLiteral("deviceTable"));
  QVERIFY(table != nullptr);
  // The display's focus may still be on its way to the main window, which had it before.
  table->activateWindow();
  QTRY_COMPARE(QApplication::activeWindow(), table);
  auto* devices = table->findChild<QTableView*>(QStringLiteral("devices"));
  devices->setFocus();
  QTest::keyClick(devices, Qt::Key_A, Qt::ControlModifier);

  QStringList macs;
  QStringList ips;
  QStringList outcomes;
  QString status;
  bool applied = false;
  const ModalAnswerer answerer([&](QWidget& opened) {
    if (auto* dialog = qobject_cast<GiveAddressesDialog*>(&opened)) {
      QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("firstAddress")), QStringLiteral("127.0.0.101"));
      QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("lastAddress")), QStringLiteral("127.0.0.150"));
      dialog->findChild<QComboBox*>(QStringLiteral("order"))->setCurrentIndex(2);  // by name
      QTimer::singleShot(0, dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Return); });
      return;
    }
    if (auto* preview = qobject_cast<AddressBatchWindow*>(&opened)) {
      QTimer::singleShot(0, preview, [&, preview] {
        const QAbstractItemModel& rows = *preview->findChild<QTableView*>(QStringLiteral("devices"))->model();
        macs = Column(rows, AddressBatchModel::kMac);
        ips = Column(rows, AddressBatchModel::kFirstSetting + 1);
        auto* apply = preview->findChild<QPushButton*>(QStringLiteral("apply"));
        applied = apply->isEnabled() && apply->isDefault();
        if (applied) QTest::keyClick(preview, Qt::Key_Return);
        outcomes = Column(rows, AddressBatchModel::kProgress);
        status = preview->findChild<QLabel*>(QStringLiteral("status"))->text();
        preview->close();
      });
      return;
    }
    ModalAnswerer::Dismiss(opened);
  });
  QTest::keyClick(table, Qt::Key_G, Qt::ControlModifier);
  QTRY_VERIFY_WITH_TIMEOUT(!status.isEmpty(), 60000);

  QVERIFY(applied);
  QStringList wantedMacs;
  QStringList wantedIps;
  for (int number = 1; number <= kCameras; ++number) {
    wantedMacs << QString::fromStdString(MacOfCamera(number));
    wantedIps << QStringLiteral("127.0.0.90 → 127.0.0.%1").arg(100 + number);
  }
  QCOMPARE(macs, wantedMacs);
  QCOMPARE(ips, wantedIps);
  QCOMPARE(outcomes, QStringList(kCameras, QStringLiteral("applied and confirmed")));
  QCOMPARE(status, QStringLiteral("Ended: 20 done, 0 failed, 0 not reached."));
  // Each camera took one update, with its address of the range.
  const std::multimap<std::string, std::string> updates = UpdatesTaken(logFile);
  QCOMPARE(updates.size(), std::size_t{kCameras});
  for (int number = 1; number <= kCameras; ++number) {
    const auto [first, last] = updates.equal_range(MacOfCamera(number));
    QCOMPARE(std::distance(first, last), 1);
    QCOMPARE(first->second, "127.0.0." + std::to_string(100 + number));
  }
  // A discovery finds each where it was put.
  window.findChild<QPushButton*>(QStringLiteral("refreshListButton"))->click();
  const QAbstractItemModel& listed = *devices->model();
  QTRY_COMPARE(listed.rowCount(), kCameras);
  QStringList found = Column(listed, DeviceTableModel::kIp);
  found.sort();
  QStringList expected;
  for (int number = 1; number <= kCameras; ++number) expected << QStringLiteral("127.0.0.%1").arg(100 + number);
  QCOMPARE(found, expected);
}

QTEST_MAIN(GiveAddressesEndToEndTest)
#include "give_addresses_e2e_test.moc"
