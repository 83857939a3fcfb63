// SPDX-License-Identifier: MIT
// The real window over real sockets against veltrane-devsim: selecting a device, applying
// new settings, a refusal and a silent device. Runs only inside scripts/isolated-net.
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "protocol/posix_socket_layer.h"
#include "tests/fakes/datagram_bytes.h"
#include "tests/ui/modal_answerer.h"
#include "tools/devsim/private_network.h"
#include "tools/devsim/harness/devsim_log.h"
#include "tools/devsim/harness/devsim_process.h"
#include "ui/device_tool_dlg.h"
#include "ui/ip_address_entry.h"
#include "ui/waiting_socket_layer.h"

using veltrane::e2e::DevicesJson;
using veltrane::e2e::DevsimProcess;

namespace {

// Two devices fresh from the factory, one name; the second may be given faults.
DevicesJson FactoryPair(const char* secondFaults = "{}") {
  return {std::string(R"({"devices":[
    {"name":"Factory-NAS","mac":"02:00:00:00:00:0a","ip":"192.168.1.10","firmware":"1.00",
     "description":"first","protocol":"static","mask":"255.255.255.0","gateway":"192.168.1.1",
     "dns1":"192.168.1.1","dns2":""},
    {"name":"Factory-NAS","mac":"02:00:00:00:00:0b","ip":"192.168.1.11","firmware":"1.00",
     "description":"second","protocol":"static","mask":"255.255.255.0","gateway":"192.168.1.1",
     "dns1":"192.168.1.1","dns2":"","faults":)") + secondFaults + "}]}"};
}

}  // namespace

class WindowEndToEnd : public QObject {
  Q_OBJECT

 private:
  // The window on real sockets, its first discovery done; every message is recorded and
  // dismissed as the user would.
  void Open(const DevicesJson& devices) {
    devsim_ = std::make_unique<DevsimProcess>(devices);
    messages_.clear();
    answerer_ = std::make_unique<veltrane::testing::ModalAnswerer>([this](QWidget& opened) {
      if (auto* box = qobject_cast<QMessageBox*>(&opened)) messages_ << box->text();
      veltrane::testing::ModalAnswerer::Dismiss(opened);
    });
    window_ = std::make_unique<CDeviceToolDlg>(waiting_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  template <typename T = QWidget>
  T* Find(const char* name) { return window_->findChild<T*>(QString::fromLatin1(name)); }
  QString Text(const char* field) { return Find<QLabel>(field)->text(); }
  void ClickRow(int row) {
    auto* list = Find<QListWidget>("deviceList");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }
  void ClickApply() { QTest::mouseClick(Find<QPushButton>("applyButton"), Qt::LeftButton); }
  int SelectedRow() { return Find<QListWidget>("deviceList")->currentRow(); }

  veltrane::PosixSocketLayer posix_;
  WaitingSocketLayer waiting_{posix_};
  std::unique_ptr<DevsimProcess> devsim_;
  std::unique_ptr<veltrane::testing::ModalAnswerer> answerer_;
  std::unique_ptr<CDeviceToolDlg> window_;
  QStringList messages_;

 private slots:
  // Outside a private network no test function runs.
  void initTestCase() { QVERIFY(veltrane::InPrivateNetwork(QTest::currentAppName())); }
  void cleanup() {
    window_.reset();
    answerer_.reset();
    devsim_.reset();
  }

  void selectingADeviceShowsWhatItSaid() {
    Open(FactoryPair());
    QCOMPARE(Find<QListWidget>("deviceList")->count(), 2);

    ClickRow(1);

    QCOMPARE(Text("macAddressField"), QStringLiteral("02:00:00:00:00:0b"));
    QCOMPARE(Text("descriptionField"), QStringLiteral("second"));
    QCOMPARE(Text("ipAddressField"), QStringLiteral("192.168.1.11"));
    QCOMPARE(Text("ipStatusField"), QStringLiteral("Static ip"));
    QCOMPARE(Find<IpAddressEntry>("gatewayEntry")->Address(), QStringLiteral("192.168.1.1"));
    QVERIFY(Find<QPushButton>("applyButton")->isEnabled());
    QVERIFY(messages_.isEmpty());
  }

  void applySendsThePanelAndReselectsTheSameDeviceByMac() {
    Open(FactoryPair());
    ClickRow(1);
    Find<IpAddressEntry>("ipAddressEntry")->SetAddress(QStringLiteral("192.168.1.99"));
    Find<IpAddressEntry>("gatewayEntry")->SetAddress(QStringLiteral("192.168.1.254"));

    ClickApply();

    const veltrane::testing::Bytes expected = veltrane::testing::DatagramBytes(88)
        .At(0, {0x13, 0x00, 0x00, 0x00, 0x4C, 0x00})
        .At(6, {0x02, 0x00, 0x00, 0x00, 0x00, 0x0B})
        .At(12, {0x00})
        .At(13, "192.168.1.99")
        .At(28, "255.255.255.0")
        .At(43, "192.168.1.254")
        .At(58, "192.168.1.1");  // the blank secondary DNS goes out blank
    int sets = 0;
    for (const std::string& line : devsim_->LogLines()) {
      const auto logged = veltrane::e2e::ParseLogLine(line);
      if (logged && !logged->bytes.empty() && logged->bytes[0] == 0x13) {
        ++sets;
        QCOMPARE(logged->bytes, expected);
      }
    }
    QCOMPARE(sets, 1);
    QVERIFY(messages_.isEmpty());
    QCOMPARE(Find<QListWidget>("deviceList")->count(), 2);
    QCOMPARE(Text("macAddressField"), QStringLiteral("02:00:00:00:00:0b"));
    QCOMPARE(Text("ipAddressField"), QStringLiteral("192.168.1.99"));
    QCOMPARE(Find<IpAddressEntry>("gatewayEntry")->Address(), QStringLiteral("192.168.1.254"));
  }

  void refusalIsReportedAndTheDeviceStillReselected() {
    Open(FactoryPair(R"({"19":{"status":1}})"));
    ClickRow(1);
    Find<IpAddressEntry>("ipAddressEntry")->SetAddress(QStringLiteral("192.168.1.99"));

    ClickApply();

    QCOMPARE(messages_, QStringList{QStringLiteral("Set network info failed!")});
    QCOMPARE(Text("macAddressField"), QStringLiteral("02:00:00:00:00:0b"));
    QCOMPARE(Text("ipAddressField"), QStringLiteral("192.168.1.11"));
  }

  void deviceSilentOnSystemInfoTimesOutAndTheListIsRediscovered() {
    Open(FactoryPair(R"({"16":{"silent":true}})"));
    const int discoveriesBefore = static_cast<int>(devsim_->LogLines().size());

    ClickRow(1);

    QCOMPARE(messages_, QStringList{QStringLiteral("Time out:get system info!")});
    QCOMPARE(Find<QListWidget>("deviceList")->count(), 2);
    QCOMPARE(SelectedRow(), -1);
    QCOMPARE(Text("macAddressField"), QString());
    QVERIFY(!Find<QPushButton>("applyButton")->isEnabled());
    // the 16 that went unanswered, then the new discovery
    QCOMPARE(static_cast<int>(devsim_->LogLines().size()), discoveriesBefore + 2);
  }
};

QTEST_MAIN(WindowEndToEnd)
#include "window_e2e_test.moc"
