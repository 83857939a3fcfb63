// SPDX-License-Identifier: MIT
// The real window over real sockets against veltrane-devsim: selecting a device, applying
// new settings (clean, unedited, warned about), a refusal and a silent device. Runs only
// inside scripts/isolated-net.
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "protocol/posix_socket_layer.h"
#include "tests/fakes/datagram_bytes.h"
#include "tests/ui/modal_answerer.h"
#include "testing/private_network.h"
#include "testing/devsim_log.h"
#include "testing/devsim_process.h"
#include "ui/device_tool_dlg.h"
#include "ui/ip_address_entry.h"
#include "ui/waiting_socket_layer.h"

using veltrane::e2e::DevicesJson;
using veltrane::e2e::DevsimProcess;
using veltrane::ui::CDeviceToolDlg;
using veltrane::ui::IpAddressEntry;
using veltrane::ui::WaitingSocketLayer;

namespace {

using veltrane::fakes::Bytes;

// Two devices fresh from the factory, one name; the second may be given faults. Their
// addresses are loopback ones, as a device on this workstation has, so that sound new
// settings pass the settings check in the private network.
DevicesJson FactoryPair(const char* secondFaults = "{}") {
  return {std::string(R"({"devices":[
    {"name":"Factory-NAS","mac":"02:00:00:00:00:0a","ip":"127.0.1.10","firmware":"1.00",
     "description":"first","protocol":"static","mask":"255.255.255.0","gateway":"127.0.1.1",
     "dns1":"127.0.1.1","dns2":""},
    {"name":"Factory-NAS","mac":"02:00:00:00:00:0b","ip":"127.0.1.11","firmware":"1.00",
     "description":"second","protocol":"static","mask":"255.255.255.0","gateway":"127.0.1.1",
     "dns1":"127.0.1.1","dns2":"","faults":)") + secondFaults + "}]}"};
}

// A device whose fields carry what an address entry cannot show: blanks after the mask,
// one before the gateway, a line feed after the primary DNS server.
const DevicesJson kPaddedDevice{R"({"devices":[
    {"name":"Padded-NAS","mac":"02:00:00:00:00:0c","ip":"127.0.1.12","firmware":"1.00",
     "description":"padded","protocol":"static","mask":"255.255.255.0  ",
     "gateway":" 127.0.1.1","dns1":"127.0.1.1\n","dns2":""}]})"};

// The start of the warning the settings check brings.
const QString kWarning = QStringLiteral("Please check these settings before they are sent to the device:");

}  // namespace

class WindowEndToEnd : public QObject {
  Q_OBJECT

 private:
  // The window on real sockets, its first discovery done; every message is recorded and
  // dismissed as the user would: Esc, which answers a warning with "Cancel", unless the test
  // chose "Apply anyway".
  void Open(const DevicesJson& devices) {
    devsim_ = std::make_unique<DevsimProcess>(devices);
    OpenWindow();
  }
  void OpenOnTheSampleDevices() {
    devsim_ = std::make_unique<DevsimProcess>(
        std::vector<std::string>{"--devices", veltrane::e2e::SampleDevicesFile().string()});
    OpenWindow();
  }
  void OpenWindow() {
    messages_.clear();
    answerer_ = std::make_unique<veltrane::fakes::ModalAnswerer>([this](QWidget& opened) {
      auto* box = qobject_cast<QMessageBox*>(&opened);
      if (box != nullptr) messages_ << box->text();
      for (QAbstractButton* button : box != nullptr ? box->buttons() : QList<QAbstractButton*>{}) {
        if (applyAnyway_ && button->text() == QStringLiteral("Apply anyway")) return button->click();
      }
      veltrane::fakes::ModalAnswerer::Dismiss(opened);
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
  // Types the address over the entry's text, as the user does.
  void Type(const char* entry, const QString& address) {
    auto* typedInto = Find<IpAddressEntry>(entry);
    QTest::keyClick(typedInto, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(typedInto, address);
  }
  // The settings updates the simulator received, in order.
  std::vector<Bytes> UpdatesReceived() {
    std::vector<Bytes> updates;
    for (const std::string& line : devsim_->LogLines()) {
      const auto logged = veltrane::e2e::ParseLogLine(line);
      if (logged && !logged->bytes.empty() && logged->bytes[0] == 0x13) updates.push_back(logged->bytes);
    }
    return updates;
  }

  veltrane::PosixSocketLayer posix_;
  WaitingSocketLayer waiting_{posix_};
  std::unique_ptr<DevsimProcess> devsim_;
  std::unique_ptr<veltrane::fakes::ModalAnswerer> answerer_;
  std::unique_ptr<CDeviceToolDlg> window_;
  QStringList messages_;
  bool applyAnyway_ = false;

 private slots:
  // Outside a private network no test function runs.
  void initTestCase() { QVERIFY(veltrane::InPrivateNetwork(QTest::currentAppName())); }
  void init() { applyAnyway_ = false; }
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
    QCOMPARE(Text("ipAddressField"), QStringLiteral("127.0.1.11"));
    QCOMPARE(Text("ipStatusField"), QStringLiteral("Static ip"));
    QCOMPARE(Find<IpAddressEntry>("gatewayEntry")->Address(), QStringLiteral("127.0.1.1"));
    QVERIFY(Find<QPushButton>("applyButton")->isEnabled());
    QVERIFY(messages_.isEmpty());
  }

  // A clean edit goes out at once, with no warning.
  void applySendsThePanelAndReselectsTheSameDeviceByMac() {
    Open(FactoryPair());
    ClickRow(1);
    Type("ipAddressEntry", QStringLiteral("127.0.1.99"));
    Type("gatewayEntry", QStringLiteral("127.0.1.254"));

    ClickApply();

    const Bytes expected = veltrane::fakes::DatagramBytes(88)
        .At(0, {0x13, 0x00, 0x00, 0x00, 0x4C, 0x00})
        .At(6, {0x02, 0x00, 0x00, 0x00, 0x00, 0x0B})
        .At(12, {0x00})
        .At(13, "127.0.1.99")
        .At(28, "255.255.255.0")
        .At(43, "127.0.1.254")
        .At(58, "127.0.1.1");  // the blank secondary DNS goes out blank
    QCOMPARE(UpdatesReceived(), std::vector<Bytes>{expected});
    QVERIFY(messages_.isEmpty());
    QCOMPARE(Find<QListWidget>("deviceList")->count(), 2);
    QCOMPARE(Text("macAddressField"), QStringLiteral("02:00:00:00:00:0b"));
    QCOMPARE(Text("ipAddressField"), QStringLiteral("127.0.1.99"));
    QCOMPARE(Find<IpAddressEntry>("gatewayEntry")->Address(), QStringLiteral("127.0.1.254"));
  }

  void cleanEditOfASampleDeviceGoesOutWithoutAWarning() {
    OpenOnTheSampleDevices();
    ClickRow(0);  // Office-NAS, 127.0.0.20
    Type("ipAddressEntry", QStringLiteral("127.0.0.21"));

    ClickApply();

    QVERIFY(messages_.isEmpty());
    QCOMPARE(UpdatesReceived().size(), std::size_t{1});
    QCOMPARE(Text("ipAddressField"), QStringLiteral("127.0.0.21"));
  }

  // The entries cannot show the mask, gateway and DNS server: Apply sends back exactly what
  // the device reported.
  void uneditedApplySendsTheDevicesOwnBytesBack() {
    Open(kPaddedDevice);
    ClickRow(0);
    QCOMPARE(Find<IpAddressEntry>("subnetMaskEntry")->text(), QString());

    ClickApply();

    const Bytes expected = veltrane::fakes::DatagramBytes(88)
        .At(0, {0x13, 0x00, 0x00, 0x00, 0x4C, 0x00})
        .At(6, {0x02, 0x00, 0x00, 0x00, 0x00, 0x0C})
        .At(12, {0x00})
        .At(13, "127.0.1.12")
        .At(28, "255.255.255.0  ")
        .At(43, " 127.0.1.1")
        .At(58, "127.0.1.1\n");
    QCOMPARE(UpdatesReceived(), std::vector<Bytes>{expected});
    QVERIFY(messages_.isEmpty());
  }

  void gatewayOutsideTheSubnetWarnsAndCancelSendsNothing() {
    Open(FactoryPair());
    ClickRow(1);
    const auto logged = devsim_->LogLines().size();
    Type("gatewayEntry", QStringLiteral("10.0.0.1"));

    ClickApply();

    QCOMPARE(messages_.size(), 1);
    QVERIFY(messages_[0].startsWith(kWarning));
    QVERIFY(messages_[0].contains(QStringLiteral(
        "The default gateway 10.0.0.1 is outside the subnet of the IP address (127.0.1.11 with "
        "mask 255.255.255.0): the device could not reach it.")));
    QCOMPARE(devsim_->LogLines().size(), logged);  // no update, no rediscovery
    QCOMPARE(Find<IpAddressEntry>("gatewayEntry")->text(), QStringLiteral("10.0.0.1"));
    QCOMPARE(SelectedRow(), 1);
    QVERIFY(Find<QPushButton>("applyButton")->isEnabled());
  }

  void gatewayOutsideTheSubnetConfirmedIsSent() {
    Open(FactoryPair());
    ClickRow(1);
    Type("gatewayEntry", QStringLiteral("10.0.0.1"));
    applyAnyway_ = true;

    ClickApply();

    QCOMPARE(messages_.size(), 1);
    QVERIFY(messages_[0].startsWith(kWarning));
    const std::vector<Bytes> updates = UpdatesReceived();
    QCOMPARE(updates.size(), std::size_t{1});
    QCOMPARE(std::string(updates[0].begin() + 43, updates[0].begin() + 58),
             std::string("10.0.0.1\0\0\0\0\0\0\0", 15));
    QCOMPARE(Text("macAddressField"), QStringLiteral("02:00:00:00:00:0b"));
    QCOMPARE(Find<IpAddressEntry>("gatewayEntry")->Address(), QStringLiteral("10.0.0.1"));
  }

  void refusalIsReportedAndTheDeviceStillReselected() {
    Open(FactoryPair(R"({"19":{"status":1}})"));
    ClickRow(1);
    Type("ipAddressEntry", QStringLiteral("127.0.1.99"));

    ClickApply();

    QCOMPARE(messages_, QStringList{QStringLiteral("Set network info failed!")});
    QCOMPARE(Text("macAddressField"), QStringLiteral("02:00:00:00:00:0b"));
    QCOMPARE(Text("ipAddressField"), QStringLiteral("127.0.1.11"));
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
