// SPDX-License-Identifier: MIT
// "Give addresses…" in the device table: the dialog and what it refuses beside each field, the
// order the range goes out in, the preview with the findings of the plan check in apply's
// words, Apply offered only where the plan may go, the run one device at a time with each
// row's progress, Stop between two devices, the report saved, and the main window's buttons
// disabled throughout.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>
#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "tests/ui/modal_answerer.h"
#include "tests/ui/device_table_opening.h"
#include "tests/ui/window_harness.h"
#include "ui/address_batch_model.h"
#include "ui/address_batch_window.h"
#include "ui/device_table_model.h"
#include "ui/device_table_window.h"
#include "ui/give_addresses_dialog.h"
#include "ui/termination_signals.h"

using veltrane::fakes::FakeSocketLayer;
using veltrane::fakes::ModalAnswerer;
using veltrane::fakes::ScriptedDevices;
using veltrane::fakes::In;
using veltrane::fakes::OpenTable;
using veltrane::fakes::WindowHarness;
using veltrane::ui::AddressBatchModel;
using veltrane::ui::AddressBatchWindow;
using veltrane::ui::DeviceTableModel;
using veltrane::ui::DeviceTableWindow;
using veltrane::ui::GiveAddressesDialog;
using veltrane::ui::TerminationSignals;

namespace {

// Drives giving addresses from the device table to the saved report, through the windows
// themselves over a fake socket layer. A test adds cameras to a harness, opens the table, selects
// rows and presses the button; an answerer set up beforehand fills the dialog and works the
// preview as each opens. What they show is copied into local variables and compared after the
// windows are gone. What went out is read from the datagrams the fake layer keeps, told apart by
// their first byte. TakeUpdates makes the cameras accept new settings, so a test that applies
// registers it before pressing Apply.
constexpr std::uint16_t kSystemInfo = 16;
constexpr std::uint16_t kNetworkInfo = 18;
constexpr std::uint16_t kSetNetworkInfo = 19;
// Object names, as harness.Find takes them. They double as the text of a failure: a button in the
// wrong state is reported by its name.
constexpr std::array kMainButtons{"refreshListButton", "accessViaWebButton", "applyButton", "aboutButton",
                                  "quitButton"};
// Those of them enabled while the main window's list has no selection.
constexpr std::array kButtonsWithoutSelection{"refreshListButton", "aboutButton", "quitButton"};

// A camera with this name and IP address, its MAC ending in `macOctet`, on the workstation's
// network 10.0.0.0/24, its gateway 10.0.0.254.
ScriptedDevices::Device Camera(int macOctet, std::string_view name, std::string_view ip) {
  // The MAC made here goes into the announcement and both replies, so that all three speak of one
  // device. The name stands in the announcement and the system information, the IP address in the
  // announcement and the network information; a change to one of a pair needs the other changed
  // too.
  ScriptedDevices::Device device = WindowHarness::NumberedDevice(macOctet);
  device.announcement = veltrane::fakes::Announcement(device.mac, name, ip);
  device.replies[kSystemInfo] = veltrane::fakes::SystemInfoReply(device.mac, "V1.0", name, "Gate");
  device.replies[kNetworkInfo] =
      veltrane::fakes::NetworkInfoReply(device.mac, 0, ip, "255.255.255.0", "10.0.0.254", "10.0.0.253", "");
  return device;
}

// A harness whose workstation is 10.0.0.1/24 on eth0.
void OnTheWorkstationsNetwork(WindowHarness& harness) {
  harness.sockets.interfaces = {{.index = FakeSocketLayer::kDefaultInterface,
                                 .name = "eth0",
                                 .address = 0x0A000001,
                                 .netmask = 0xFFFFFF00,
                                 .up = true,
                                 .broadcasts = true}};
}

// Bravo, alpha and Charlie, in that order of arrival, all on the factory address 10.0.0.90;
// by MAC address Charlie, Bravo, alpha.
void AddThreeCameras(WindowHarness& harness) {
  OnTheWorkstationsNetwork(harness);
  // The small letter of "alpha" tells two name orders apart: compared by character code it comes
  // after the capitals, compared without regard to case it comes first. With the MAC octets 2, 3
  // and 1, arrival and MAC order differ as well, so each case of
  // shouldGiveTheRangeInTheOrderChosen has a result of its own. Renaming or renumbering a camera
  // can make two of them look alike.
  harness.devices.Add(Camera(2, "Bravo", "10.0.0.90"));
  harness.devices.Add(Camera(3, "alpha", "10.0.0.90"));
  harness.devices.Add(Camera(1, "Charlie", "10.0.0.90"));
}

// A device takes an update as a real one does: its network information and its announcement
// carry the settings the update sent from then on. Read by hand at the payload's offsets.
void TakeUpdates(WindowHarness& harness) {
  // Some tests register a handler of their own besides this one and need both to run on each
  // request. Without this one a camera's network information would go on giving the old settings
  // after an update.
  harness.OnEachRequest([&harness](const FakeSocketLayer::Sent& sent) {
    // The size is tested first: the command byte, the MAC at offset 6 and the 88 bytes copied
    // below are then all inside the datagram.
    if (sent.bytes.size() < 88 || sent.bytes[0] != kSetNetworkInfo) return;
    for (ScriptedDevices::Device& device : harness.devices.devices()) {
      // The device is found by the six bytes of its MAC, not by its IP address, which the cameras
      // may share. The loop does not end at a match, so devices with one MAC would all take the
      // update.
      if (!std::equal(device.mac.begin(), device.mac.end(), sent.bytes.begin() + 6)) continue;
      // The update itself becomes the reply: its first 88 bytes hold the MAC and the new settings
      // where the network information has them, and only the command byte is changed.
      veltrane::fakes::Bytes reply(sent.bytes.begin(), sent.bytes.begin() + 88);
      reply[0] = kNetworkInfo;
      device.replies[kNetworkInfo] = reply;
    }
  });
}

// The IP address of each update sent, in order, read at the payload's offset by hand.
QStringList UpdatesSent(const WindowHarness& harness) {
  QStringList updates;
  for (const auto& sent : harness.sockets.sent()) {
    if (sent.bytes.at(0) != kSetNetworkInfo) continue;
    std::string ip(sent.bytes.begin() + 13, sent.bytes.begin() + 28);
    ip.resize(ip.find('\0') == std::string::npos ? ip.size() : ip.find('\0'));
    updates << QString::number(sent.bytes[11]) + QLatin1Char(' ') + QString::fromStdString(ip);
  }
  return updates;
}

// The key goes to the view itself, which selects all its rows on Ctrl+A. The button for giving
// addresses is disabled while nothing is selected, so this has to come before it is clicked.
void SelectAll(DeviceTableWindow* table) {
  QTest::keyClick(In<QTableView>(table, "devices"), Qt::Key_A, Qt::ControlModifier);
}

// What the dialog is given: each field by its object name, and the order's index.
struct Entries {
  // A field that is not in the map is left alone, and one with an empty text gets no key. The map
  // is sorted, so the fields are typed in the order of their names, dns1 first and mask last, not
  // in the order a test lists them.
  std::map<QString, QString> fields;
  // 0 is the order the table shows, 1 by MAC address, 2 by name.
  int order = 0;
};

void Fill(GiveAddressesDialog& dialog, const Entries& entries) {
  for (const auto& [name, text] : entries.fields) {
    auto* entry = dialog.findChild<QLineEdit*>(name);
    // A misspelt field name ends the program here, instead of leaving the field empty and the test
    // failing later for a reason hard to trace.
    if (entry == nullptr) qFatal("no field %s", qPrintable(name));
    entry->setFocus();
    // Typed key by key as a user would, so whatever the field does on input takes part. Nothing is
    // cleared first: the text goes in where the cursor stands.
    QTest::keyClicks(entry, text);
  }
  dialog.findChild<QComboBox*>(QStringLiteral("order"))->setCurrentIndex(entries.order);
}

// One column of the preview's rows, top to bottom.
QStringList Column(AddressBatchWindow& preview, int column) {
  // Read through the view's model, so the cells come in the order of the preview's rows and as the
  // text displayed. A preview without rows gives an empty list.
  const QAbstractItemModel* rows = In<QTableView>(&preview, "devices")->model();
  QStringList cells;
  for (int row = 0; row < rows->rowCount(); ++row) cells << rows->index(row, column).data().toString();
  return cells;
}

QStringList Findings(AddressBatchWindow& preview) {
  QStringList lines;
  auto* list = In<QListWidget>(&preview, "findings");
  for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
  return lines;
}

// Gives the selected devices addresses: the dialog filled with `entries` and reviewed, then
// `withPreview` on the preview, which is closed after it; `other` answers any other modal
// dialog. Once this returns the preview is gone.
void GiveAddresses(DeviceTableWindow* table, const Entries& entries,
                   const std::function<void(AddressBatchWindow&)>& withPreview,
                   const std::function<void(QWidget&)>& other = ModalAnswerer::Dismiss) {
  // The preview is on top again after each box over it: it is answered once.
  bool previewSeen = false;
  // The answerer has to exist before the click at the end, because the dialogs open and close
  // inside that click. For the same reason the callbacks can be held by reference: they are in use
  // only until this function returns.
  const ModalAnswerer answerer([&](QWidget& opened) {
    if (auto* dialog = qobject_cast<GiveAddressesDialog*>(&opened)) {
      Fill(*dialog, entries);
      // Put off until the answer has returned, because the click on Review leads to the preview,
      // which needs an answer of its own. The dialog is also the timer's context: if it is
      // destroyed first, the click is dropped.
      QTimer::singleShot(0, dialog, [dialog] { In<QPushButton>(dialog, "review")->click(); });
      return;
    }
    if (auto* preview = qobject_cast<AddressBatchWindow*>(&opened)) {
      if (std::exchange(previewSeen, true)) return;
      // Once this answer is over, so that the answerer sees the boxes that open inside.
      QTimer::singleShot(0, preview, [preview, &withPreview] {
        withPreview(*preview);
        // Without this the preview would stay open and the click that started everything would not
        // return. A callback that has closed it already does no harm, as closing a hidden window
        // changes nothing.
        preview->close();
      });
      return;
    }
    other(opened);
  });
  // Returns only after the dialog and the preview have closed. The tests compare their local
  // variables straight after this function and rely on that.
  In<QPushButton>(table, "giveAddresses")->click();
}

// Ten addresses, .51 to .60, for the one to four cameras of the tests that use them, so the range
// does not run out. Mask, gateway and DNS fields are not named, so each device keeps its own. A
// test that needs another order or field changes a copy.
const Entries kRange{{{QStringLiteral("firstAddress"), QStringLiteral("10.0.0.51")},
                      {QStringLiteral("lastAddress"), QStringLiteral("10.0.0.60")}}};

}  // namespace

// Each test builds its own WindowHarness, so no device, selection or recorded datagram passes from
// one to the next. A slot ending in _data only fills the table of cases for the slot of the same
// name, which then runs once for each row.
class GiveAddressesTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldOpenOnTheSelectionFromTheButtonTheMenuAndTheKey_data();
  void shouldOpenOnTheSelectionFromTheButtonTheMenuAndTheKey();
  void shouldSayBesideTheFieldWhatIsWrongBeforeAnythingIsAsked_data();
  void shouldSayBesideTheFieldWhatIsWrongBeforeAnythingIsAsked();
  void shouldGiveTheRangeInTheOrderChosen_data();
  void shouldGiveTheRangeInTheOrderChosen();
  void shouldPreviewOldAndNewSettingsWithTheFindingsInApplysWords_data();
  void shouldPreviewOldAndNewSettingsWithTheFindingsInApplysWords();
  void shouldShowARefusalAndOfferNoApply_data();
  void shouldShowARefusalAndOfferNoApply();
  void shouldApplyOneDeviceAtATimeShowingEachRowsProgress();
  void shouldStopBetweenTwoDevices_data();
  void shouldStopBetweenTwoDevices();
  void shouldGoOnWhenEscapeIsPressedDuringTheRun();
  void shouldShowDeviceTextAsPlainText();
  void shouldSaveTheReportInTheFormatOfItsFile_data();
  void shouldSaveTheReportInTheFormatOfItsFile();
  void shouldSayWhyTheReportWasNotSaved_data();
  void shouldSayWhyTheReportWasNotSaved();
  void shouldNameEveryControlAndColumn();
};

void GiveAddressesTest::shouldOpenOnTheSelectionFromTheButtonTheMenuAndTheKey_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("the button") << "button";
  QTest::newRow("Ctrl+G") << "key";
  QTest::newRow("the button's mnemonic") << "mnemonic";
  QTest::newRow("the context menu") << "menu";
}

void GiveAddressesTest::shouldOpenOnTheSelectionFromTheButtonTheMenuAndTheKey() {
  QFETCH(QString, how);
  WindowHarness harness;
  AddThreeCameras(harness);
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);
  auto* give = In<QPushButton>(table, "giveAddresses");
  QVERIFY(!give->isEnabled());  // nothing selected
  auto* view = In<QTableView>(table, "devices");
  // A plain click on the first row and a Shift click on the second select two of the three
  // cameras. The intro must then say 2, which tells a dialog opened on the selection from one
  // opened on the whole table.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    view->visualRect(view->model()->index(1, 0)).center());
  QVERIFY(give->isEnabled());

  QString intro;
  const ModalAnswerer answerer([&](QWidget& opened) {
    if (auto* menu = qobject_cast<QMenu*>(&opened)) {
      // The entry is looked up by its text with the ampersand that marks its mnemonic, as
      // QAction::text() returns it. If it is not found the menu is dismissed, the intro stays
      // empty and the wait below fails instead of hanging.
      const auto actions = menu->actions();
      const auto item = std::find_if(actions.begin(), actions.end(),
                                     [](const QAction* a) { return a->text() == QStringLiteral("Give &addresses…"); });
      if (item == actions.end()) return ModalAnswerer::Dismiss(opened);
      const QPoint at = menu->actionGeometry(*item).center();
      // The position is worked out while the menu is laid out, and the click follows once this
      // answer is over, so that the dialog it opens can be answered in turn.
      QTimer::singleShot(0, menu, [menu, at] { QTest::mouseClick(menu, Qt::LeftButton, {}, at); });
      return;
    }
    if (auto* dialog = qobject_cast<GiveAddressesDialog*>(&opened)) {
      // Copied while the dialog exists. A wrong focus is added to the same text, so the one
      // comparison below fails on it and says why.
      intro = In<QLabel>(dialog, "intro")->text();
      // Opened with the first field to type in.
      if (dialog->focusWidget() != In<QLineEdit>(dialog, "firstAddress")) intro += QStringLiteral(" (focus elsewhere)");
    }
    ModalAnswerer::Dismiss(opened);
  });
  if (how == "button") give->click();
  if (how == "key") QTest::keyClick(view, Qt::Key_G, Qt::ControlModifier);
  // Sent to the table window rather than the button, because a mnemonic has to work wherever the
  // focus is in the window.
  if (how == "mnemonic") QTest::keyClick(table, Qt::Key_A, Qt::AltModifier);
  if (how == "menu") {
    // Through the window, as the platform delivers it, which brings the context menu.
    const QPoint at = view->viewport()->mapTo(table, view->visualRect(view->model()->index(0, 0)).center());
    QTest::mouseClick(table->windowHandle(), Qt::RightButton, {}, at);
  }
  // Not each way in has reached the dialog when its event call returns: the menu goes on through a
  // timer. This keeps the event loop running until the answerer has read the intro.
  QTRY_VERIFY(!intro.isEmpty());

  QCOMPARE(intro, QStringLiteral("Selected devices: 2. Each takes one address of the range, in the order "
                                 "chosen. An empty field keeps each device's own."));
  // Cancelled: nothing asked, nothing sent.
  QCOMPARE(harness.RequestsSent(kSystemInfo), 0);
  QCOMPARE(harness.RequestsSent(kSetNetworkInfo), 0);
  // The main window must be usable again after a cancelled dialog. Only the buttons that need no
  // selection in its list are looked at, since the others are disabled there in any case.
  for (const char* button : kButtonsWithoutSelection) QVERIFY2(harness.Find(button)->isEnabled(), button);
}

void GiveAddressesTest::shouldSayBesideTheFieldWhatIsWrongBeforeAnythingIsAsked_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("last");
  QTest::addColumn<QString>("problem");
  const QString notAnAddress =
      QStringLiteral("Not an IPv4 address in dotted decimal (four numbers of 0 to 255, no leading zeros).");
  QTest::newRow("no first address") << "firstAddress" << "" << "10.0.0.60" << "An address is needed here.";
  QTest::newRow("no last address") << "lastAddress" << "" << "" << "An address is needed here.";
  QTest::newRow("a part past 255") << "firstAddress" << "10.0.0.256" << "10.0.0.60" << notAnAddress;
  QTest::newRow("a leading zero") << "firstAddress" << "10.0.0.051" << "10.0.0.60" << notAnAddress;
  QTest::newRow("three parts") << "mask" << "255.255.255" << "10.0.0.60" << notAnAddress;
  QTest::newRow("a word") << "gateway" << "router" << "10.0.0.60" << notAnAddress;
  QTest::newRow("blanks inside") << "dns1" << "10.0. 0.1" << "10.0.0.60" << notAnAddress;
  QTest::newRow("a host name") << "dns2" << "dns.example" << "10.0.0.60" << notAnAddress;
  QTest::newRow("the last below the first") << "lastAddress" << "" << "10.0.0.50" << "Below the first address.";
  QTest::newRow("fewer addresses than devices")
      << "lastAddress" << "" << "10.0.0.52" << "The range has room for 2 of the 3 devices selected.";
}

void GiveAddressesTest::shouldSayBesideTheFieldWhatIsWrongBeforeAnythingIsAsked() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(QString, last);
  QFETCH(QString, problem);
  WindowHarness harness;
  AddThreeCameras(harness);
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);
  SelectAll(table);

  QStringList said;
  bool stayedOpen = false;
  const ModalAnswerer answerer([&](QWidget& opened) {
    auto* dialog = qobject_cast<GiveAddressesDialog*>(&opened);
    if (dialog == nullptr) return ModalAnswerer::Dismiss(opened);
    Entries entries{{{QStringLiteral("firstAddress"), QStringLiteral("10.0.0.51")}, {QStringLiteral("lastAddress"), last}}};
    entries.fields[field] = typed;
    // The line before has just overwritten the last address with the empty "typed", so the value
    // under test is put back.
    if (field == "lastAddress") entries.fields[field] = last;
    Fill(*dialog, entries);
    QTimer::singleShot(0, dialog, [&, dialog] {
      QTest::keyClick(dialog, Qt::Key_Return);  // the default button, Review
      stayedOpen = dialog->isVisible();
      // A field's message stands in a label named after it, such as "maskProblem". All of them are
      // collected, not only the one expected, so a complaint beside a second field makes the
      // comparison below fail.
      for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->objectName().endsWith(QStringLiteral("Problem")) && !label->text().isEmpty()) {
          said << label->objectName() + QStringLiteral(": ") + label->text();
        }
      }
      // The focus goes to the field to mend.
      if (!In<QLineEdit>(dialog, qPrintable(field))->hasFocus()) said << QStringLiteral("focus elsewhere");
      // The refused Return leaves the dialog open, so it has to be ended here for the click that
      // opened it to return.
      dialog->reject();
    });
  });
  In<QPushButton>(table, "giveAddresses")->click();
  QTRY_VERIFY(!said.isEmpty());

  QCOMPARE(said, QStringList{field + QStringLiteral("Problem: ") + problem});
  QVERIFY(stayedOpen);
  // The entries are checked before the devices are asked for their details: a refused dialog costs
  // no request at all.
  QCOMPARE(harness.RequestsSent(kSystemInfo), 0);
  QCOMPARE(harness.RequestsSent(kSetNetworkInfo), 0);
}

void GiveAddressesTest::shouldGiveTheRangeInTheOrderChosen_data() {
  QTest::addColumn<int>("order");
  QTest::addColumn<bool>("sortedByName");
  QTest::addColumn<QStringList>("names");
  // Bravo and alpha change places between this case and the sorted one below, with the same choice
  // in the dialog: "as shown" follows the table's sorting and not the order of arrival.
  QTest::newRow("as shown, in arrival") << 0 << false << QStringList{"Bravo", "alpha", "Charlie"};
  QTest::newRow("as shown, sorted by name") << 0 << true << QStringList{"alpha", "Bravo", "Charlie"};
  QTest::newRow("by MAC address") << 1 << false << QStringList{"Charlie", "Bravo", "alpha"};
  // Whatever the table shows.
  QTest::newRow("by name") << 2 << true << QStringList{"Bravo", "Charlie", "alpha"};
}

void GiveAddressesTest::shouldGiveTheRangeInTheOrderChosen() {
  QFETCH(int, order);
  QFETCH(bool, sortedByName);
  QFETCH(QStringList, names);
  WindowHarness harness;
  AddThreeCameras(harness);
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);
  // Sorted before the rows are selected and the dialog is opened, so that the order on display is
  // settled when the range is handed out.
  if (sortedByName) In<QTableView>(table, "devices")->sortByColumn(DeviceTableModel::kName, Qt::AscendingOrder);
  SelectAll(table);

  QStringList shownNames;
  QStringList ips;
  Entries entries = kRange;
  entries.order = order;
  GiveAddresses(table, entries, [&](AddressBatchWindow& preview) {
    shownNames = Column(preview, AddressBatchModel::kName);
    // kFirstSetting is the protocol column, and the settings follow in a fixed order: +1 the IP
    // address, +2 the mask, +3 the gateway, +4 and +5 the DNS servers. The other tests count from
    // it in the same way.
    ips = Column(preview, AddressBatchModel::kFirstSetting + 1);
  });

  QCOMPARE(shownNames, names);
  // The same in each case, because addresses go by line: the first line takes .51, the second .52,
  // the third .53, and the order chosen only decides which camera stands on which line. The rest
  // of the range is not used.
  QCOMPARE(ips, (QStringList{"10.0.0.90 → 10.0.0.51", "10.0.0.90 → 10.0.0.52", "10.0.0.90 → 10.0.0.53"}));
}

void GiveAddressesTest::shouldPreviewOldAndNewSettingsWithTheFindingsInApplysWords_data() {
  QTest::addColumn<QString>("gateway");
  QTest::addColumn<QString>("gatewayColumn");
  QTest::addColumn<QStringList>("findings");
  QTest::addColumn<bool>("applies");
  // An empty gateway field keeps the camera's own, and a setting that stays is shown once, without
  // an arrow. The list of findings is not empty even then but says that there are none.
  QTest::newRow("nothing to doubt") << "" << "10.0.0.254" << QStringList{"None: every update may go."} << true;
  QTest::newRow("a gateway outside the range's subnet, said once for all rows")
      << "10.9.9.1" << "10.0.0.254 → 10.9.9.1"
      << QStringList{"Lines 1-3 (3 rows): The default gateway is outside the subnet of the IP address: the "
                     "device could not reach it."}
      << false;
  QTest::newRow("a gateway at the subnet's edge")
      << "10.0.0.255" << "10.0.0.254 → 10.0.0.255"
      << QStringList{"Lines 1-3 (3 rows): The default gateway is the broadcast address of the device's subnet."}
      << false;
}

void GiveAddressesTest::shouldPreviewOldAndNewSettingsWithTheFindingsInApplysWords() {
  QFETCH(QString, gateway);
  QFETCH(QString, gatewayColumn);
  QFETCH(QStringList, findings);
  QFETCH(bool, applies);
  WindowHarness harness;
  AddThreeCameras(harness);
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);
  SelectAll(table);

  Entries entries = kRange;
  entries.fields[QStringLiteral("gateway")] = gateway;
  QStringList shown;
  QStringList gateways;
  QStringList seen;
  bool applyEnabled = false;
  GiveAddresses(table, entries, [&](AddressBatchWindow& preview) {
    // Four columns joined end to end, three cells each: the MACs, then the protocols, the masks
    // and the first DNS servers. The list of twelve expected below is grouped in the same way.
    shown = Column(preview, AddressBatchModel::kMac) + Column(preview, AddressBatchModel::kFirstSetting) +
            Column(preview, AddressBatchModel::kFirstSetting + 2) + Column(preview, AddressBatchModel::kFirstSetting + 4);
    gateways = Column(preview, AddressBatchModel::kFirstSetting + 3);
    seen = Findings(preview);
    applyEnabled = In<QPushButton>(&preview, "apply")->isEnabled();
  });

  // The MAC, and what stays as the device has it.
  QCOMPARE(shown, (QStringList{"02:00:00:00:00:02", "02:00:00:00:00:03", "02:00:00:00:00:01", "static", "static",
                               "static", "255.255.255.0", "255.255.255.0", "255.255.255.0", "10.0.0.253",
                               "10.0.0.253", "10.0.0.253"}));
  QCOMPARE(gateways, (QStringList{gatewayColumn, gatewayColumn, gatewayColumn}));
  QCOMPARE(seen, findings);
  QCOMPARE(applyEnabled, applies);
  QCOMPARE(harness.RequestsSent(kSetNetworkInfo), 0);  // nothing until Apply
  // Each device asked for its details once, for the plan and its review together.
  QCOMPARE(harness.RequestsSent(kSystemInfo), 3);
}

void GiveAddressesTest::shouldShowARefusalAndOfferNoApply_data() {
  QTest::addColumn<QString>("devices");
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("last");
  QTest::addColumn<QString>("refusal");
  QTest::newRow("two devices answer with one MAC")
      << "clones" << "10.0.0.51" << "10.0.0.60"
      << "Refused, nothing can be sent: 2 devices answer with the MAC address 02:00:00:00:00:07";
  // The range is exactly the two addresses the cameras already hold, each wanted by the other.
  // Neither can move first without taking an address in use, and the range has no third one to
  // step aside to.
  QTest::newRow("a swap with no free address")
      << "swap" << "10.0.0.91" << "10.0.0.92" << "Refused, nothing can be sent: the rows line 1, 02:00:00:00:00:01 (A), then line 2, 02:00:00:00:00:02 (B) each "
         "want the IP address the next holds";
}

void GiveAddressesTest::shouldShowARefusalAndOfferNoApply() {
  QFETCH(QString, devices);
  QFETCH(QString, first);
  QFETCH(QString, last);
  QFETCH(QString, refusal);
  WindowHarness harness;
  OnTheWorkstationsNetwork(harness);
  if (devices == "clones") {
    // Each from an address of its own: two devices, not one heard twice.
    harness.devices.Add(Camera(7, "Clone-A", "10.0.0.90")).address = 0x0A010001;
    harness.devices.Add(Camera(7, "Clone-B", "10.0.0.91")).address = 0x0A010002;
    harness.devices.Add(Camera(1, "Other", "10.0.0.92"));
  } else {
    // By name A takes .91, which B holds, and B takes .92, which A holds.
    harness.devices.Add(Camera(1, "A", "10.0.0.92"));
    harness.devices.Add(Camera(2, "B", "10.0.0.91"));
  }
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);
  SelectAll(table);

  QString verdict;
  // Starts as the opposite of what is expected, as does closeIsDefault, so the test can't pass
  // when the preview never opens and nothing is read.
  bool applyEnabled = true;
  bool closeIsDefault = false;
  Entries entries{{{QStringLiteral("firstAddress"), first}, {QStringLiteral("lastAddress"), last}}, 2};
  GiveAddresses(table, entries, [&](AddressBatchWindow& preview) {
    verdict = In<QLabel>(&preview, "verdict")->text();
    applyEnabled = In<QPushButton>(&preview, "apply")->isEnabled();
    closeIsDefault = In<QPushButton>(&preview, "close")->isDefault();
    // Apply is not offered to the keyboard either.
    QTest::keyClick(&preview, Qt::Key_A, Qt::AltModifier);
  });

  // Only the start of the verdict is compared, so what follows the refusal may be reworded. The
  // failure text carries the whole verdict and whether Apply was enabled.
  QVERIFY2(verdict.startsWith(refusal), qPrintable(verdict + QStringLiteral(" / apply ") + QString::number(applyEnabled)));
  QVERIFY(!applyEnabled);
  QVERIFY(closeIsDefault);
  // Covers the Alt+A pressed in the preview as well: the mnemonic of a disabled Apply must send
  // nothing.
  QCOMPARE(harness.RequestsSent(kSetNetworkInfo), 0);
  for (const char* button : kButtonsWithoutSelection) QVERIFY2(harness.Find(button)->isEnabled(), button);
}

void GiveAddressesTest::shouldApplyOneDeviceAtATimeShowingEachRowsProgress() {
  WindowHarness harness;
  AddThreeCameras(harness);
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);
  SelectAll(table);

  // What each row says, and what is enabled, as each update goes out.
  QStringList whileSending;
  // Set only while Apply runs. The handler below is called for each request, also those that fetch
  // details before there is a preview, and it stays registered after the preview is gone; the null
  // pointer keeps it from touching the window at either time.
  AddressBatchWindow* running = nullptr;
  harness.OnEachRequest([&](const FakeSocketLayer::Sent& sent) {
    if (sent.bytes.at(0) != kSetNetworkInfo || running == nullptr) return;
    whileSending << Column(*running, AddressBatchModel::kProgress).join(QStringLiteral(" | "));
    for (const char* button : kMainButtons) {
      // Anything enabled that should not be goes into the same list as the progress texts. The
      // comparison at the end expects exactly three entries, one for each update, so a single
      // stray button makes it fail and shows during which update.
      if (harness.Find(button)->isEnabled()) whileSending << button;
    }
    if (!In<QPushButton>(running, "stop")->isEnabled()) whileSending << "no stop";
    if (In<QPushButton>(running, "apply")->isEnabled()) whileSending << "apply";
    if (In<QPushButton>(running, "close")->isEnabled()) whileSending << "close";
    // Nor may the table start or cancel anything meanwhile.
    for (const char* button : {"getDetails", "cancel", "giveAddresses", "saveSelection"}) {
      if (In<QPushButton>(table, button)->isEnabled()) whileSending << button;
    }
  });
  TakeUpdates(harness);
  QStringList outcomes;
  QString status;
  bool saveEnabled = false;
  GiveAddresses(table, kRange, [&](AddressBatchWindow& preview) {
    running = &preview;
    // Pressed by keyboard, with Space on the button. The call comes back only when the whole run
    // has ended, so the outcomes and the status can be read on the next lines.
    QTest::keyClick(In<QPushButton>(&preview, "apply"), Qt::Key_Space);
    running = nullptr;
    outcomes = Column(preview, AddressBatchModel::kProgress);
    status = In<QLabel>(&preview, "status")->text();
    saveEnabled = In<QPushButton>(&preview, "saveReport")->isEnabled();
  });

  const QString waiting = QStringLiteral("sending → 10.0.0.%1: waiting for its answer...");
  // One entry for each update, with the cells of the three rows joined by " | ". At the first
  // update only the first row has a text and the two others are empty, hence the bare bars; at the
  // second the first row is already confirmed. This proves that an update waits for the outcome of
  // the one before.
  QCOMPARE(whileSending, (QStringList{waiting.arg(51) + " |  | ",
                                      "applied and confirmed | " + waiting.arg(52) + " | ",
                                      "applied and confirmed | applied and confirmed | " + waiting.arg(53)}));
  QCOMPARE(outcomes, (QStringList{"applied and confirmed", "applied and confirmed", "applied and confirmed"}));
  QCOMPARE(status, QStringLiteral("Ended: 3 done, 0 failed, 0 not reached."));
  QVERIFY(saveEnabled);
  // Each device exactly one update, to its address of the range.
  QCOMPARE(UpdatesSent(harness), (QStringList{"2 10.0.0.51", "3 10.0.0.52", "1 10.0.0.53"}));
  for (const char* button : kButtonsWithoutSelection) QVERIFY2(harness.Find(button)->isEnabled(), button);
}

void GiveAddressesTest::shouldStopBetweenTwoDevices_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("mainWindowStays");
  QTest::newRow("Stop") << "stop" << true;
  QTest::newRow("the preview closed") << "close preview" << true;
  QTest::newRow("the table closed") << "close table" << true;
  QTest::newRow("the main window closed") << "close main window" << false;
  QTest::newRow("SIGTERM") << "SIGTERM" << false;
}

void GiveAddressesTest::shouldStopBetweenTwoDevices() {
  QFETCH(QString, how);
  QFETCH(bool, mainWindowStays);
  WindowHarness harness;
  OnTheWorkstationsNetwork(harness);
  for (int n = 1; n <= 4; ++n) harness.devices.Add(Camera(n, "Cam-" + std::to_string(n), "10.0.0.90"));
  harness.Open();
  // Has to exist before SIGTERM is raised, whose default action would end the test program.
  // Declared after the harness, it is destroyed before the window it refers to.
  const TerminationSignals ending(*harness.window);
  DeviceTableWindow* table = OpenTable(harness);
  SelectAll(table);
  AddressBatchWindow* running = nullptr;
  // The request being handled is already counted, so a count of 2 means the second update has just
  // gone out and its outcome is still open. That is the moment each way of stopping is tried, from
  // inside the run.
  harness.OnEachRequest([&](const FakeSocketLayer::Sent& sent) {
    // While device 2's update is out.
    if (sent.bytes.at(0) != kSetNetworkInfo || running == nullptr || harness.RequestsSent(kSetNetworkInfo) != 2) return;
    if (how == "stop") In<QPushButton>(running, "stop")->click();
    if (how == "close preview") running->close();
    if (how == "close table") table->close();
    if (how == "close main window") harness.window->close();
    // The signal is raised in the test's own process, and raise() returns only after the handler
    // has run, so the signal falls in the middle of the second update like the other ways.
    if (how == "SIGTERM") ::raise(SIGTERM);
  });
  TakeUpdates(harness);

  QStringList outcomes;
  QString status;
  GiveAddresses(table, kRange, [&](AddressBatchWindow& preview) {
    running = &preview;
    // The click returns when the run has ended, whichever way it was stopped. The lines after it
    // still read the preview, so closing it, the table or the main window may hide the preview but
    // must not delete it while the run is on the stack.
    In<QPushButton>(&preview, "apply")->click();
    running = nullptr;
    outcomes = Column(preview, AddressBatchModel::kProgress);
    status = In<QLabel>(&preview, "status")->text();
  });

  QCOMPARE(UpdatesSent(harness), (QStringList{"1 10.0.0.51", "2 10.0.0.52"}));
  // The update already out is followed to its confirmation and not abandoned; the stop takes
  // effect before the third camera. The two left are reported as not reached, which is not a
  // failure.
  QCOMPARE(outcomes, (QStringList{"applied and confirmed", "applied and confirmed", "not reached", "not reached"}));
  QCOMPARE(status, QStringLiteral("Stopped between two devices: 2 done, 0 failed, 2 not reached."));
  QCOMPARE(harness.window->isVisible(), mainWindowStays);
  // Checked for all ways, also those that close the main window: the end of the run must give its
  // buttons back even when the window is no longer visible.
  QVERIFY(harness.Find("refreshListButton")->isEnabled());
}

void GiveAddressesTest::shouldGoOnWhenEscapeIsPressedDuringTheRun() {
  WindowHarness harness;
  AddThreeCameras(harness);
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);
  SelectAll(table);
  AddressBatchWindow* running = nullptr;
  harness.OnEachRequest([&](const FakeSocketLayer::Sent& sent) {
    // Pressed again during each update, so three times in this run, and each time the run must go
    // on.
    if (sent.bytes.at(0) == kSetNetworkInfo && running != nullptr) QTest::keyClick(running, Qt::Key_Escape);
  });
  TakeUpdates(harness);

  bool openAfterRun = false;
  QString status;
  GiveAddresses(table, kRange, [&](AddressBatchWindow& preview) {
    running = &preview;
    In<QPushButton>(&preview, "apply")->click();
    running = nullptr;
    // Read right after the run and before GiveAddresses closes the preview itself; any later it
    // would be false in any case.
    openAfterRun = preview.isVisible();
    status = In<QLabel>(&preview, "status")->text();
  });

  // Escape closes the preview only when nothing runs; Stop ends a run.
  QVERIFY(openAfterRun);
  QCOMPARE(status, QStringLiteral("Ended: 3 done, 0 failed, 0 not reached."));
  QCOMPARE(UpdatesSent(harness).size(), 3);
}

void GiveAddressesTest::shouldShowDeviceTextAsPlainText() {
  WindowHarness harness;
  OnTheWorkstationsNetwork(harness);
  // Markup, a right-to-left override and an escape sequence in the name the device reports.
  harness.devices.Add(Camera(1, "<b>C</b>\u202E\x1b[1m", "10.0.0.90"));
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);
  SelectAll(table);

  QStringList names;
  QList<Qt::TextFormat> formats;
  GiveAddresses(table, kRange, [&](AddressBatchWindow& preview) {
    names = Column(preview, AddressBatchModel::kName);
    // Each label with an object name is looked at, wherever it stands in the preview, so a new one
    // that leaves the text format to be guessed fails here. Labels without a name are passed over.
    for (const QLabel* label : preview.findChildren<QLabel*>()) {
      if (!label->objectName().isEmpty()) formats << label->textFormat();
    }
  });

  // The tags stay as typed characters. The override and the escape character are each replaced by
  // U+FFFD, while the "[1m" after the escape is ordinary text and stays.
  QCOMPARE(names, QStringList{QStringLiteral("<b>C</b>\uFFFD\uFFFD[1m")});
  // Without this the loop below would pass on a preview in which no named label was found.
  QVERIFY(!formats.isEmpty());
  for (const Qt::TextFormat format : formats) QCOMPARE(format, Qt::PlainText);
}

void GiveAddressesTest::shouldSaveTheReportInTheFormatOfItsFile_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("written");
  QTest::addColumn<QByteArray>("report");
  // The leading apostrophe in '=Cam makes a spreadsheet take the cell as text; the JSON case below
  // keeps the name as the camera gave it. Lines end with CR and LF, and the empty message and
  // second DNS server leave empty cells.
  QTest::newRow("CSV") << "CSV (*.csv)" << "handover" << "handover.csv"
                       << QByteArray("line,mac,name,outcome,message,old_protocol,old_ip,old_mask,old_gateway,old_dns1,"
                                     "old_dns2,new_protocol,new_ip,new_mask,new_gateway,new_dns1,new_dns2\r\n"
                                     "1,02:00:00:00:00:01,'=Cam,confirmed,,static,10.0.0.90,255.255.255.0,"
                                     "10.0.0.254,10.0.0.253,,static,10.0.0.51,255.255.255.0,10.0.0.254,10.0.0.253,\r\n");
  QTest::newRow("JSON") << "JSON (*.json)" << "handover" << "handover.json"
                        << QByteArray("{\"rows\": [{\"line\": 1, \"mac\": \"02:00:00:00:00:01\", \"name\": \"=Cam\", "
                                      "\"old\": {\"protocol\": \"static\", \"ip\": \"10.0.0.90\", \"mask\": \"255.255.255.0\", "
                                      "\"gateway\": \"10.0.0.254\", \"dns1\": \"10.0.0.253\", \"dns2\": \"\"}, "
                                      "\"new\": {\"protocol\": \"static\", \"ip\": \"10.0.0.51\", \"mask\": \"255.255.255.0\", "
                                      "\"gateway\": \"10.0.0.254\", \"dns1\": \"10.0.0.253\", \"dns2\": \"\"}, "
                                      "\"outcome\": \"confirmed\", \"message\": \"\"}]}\n");
}

void GiveAddressesTest::shouldSaveTheReportInTheFormatOfItsFile() {
  QFETCH(QString, filter);
  QFETCH(QString, typed);
  QFETCH(QString, written);
  QFETCH(QByteArray, report);
  const QTemporaryDir folder;
  QVERIFY(folder.isValid());
  WindowHarness harness;
  OnTheWorkstationsNetwork(harness);
  harness.devices.Add(Camera(1, "=Cam", "10.0.0.90"));  // a name a spreadsheet would take for a formula
  harness.Open();
  TakeUpdates(harness);
  DeviceTableWindow* table = OpenTable(harness);
  SelectAll(table);

  bool savedBeforeApply = true;
  GiveAddresses(
      table, kRange,
      [&](AddressBatchWindow& preview) {
        // Nothing has been applied yet, so there is no outcome to report and the button must still
        // be disabled.
        savedBeforeApply = In<QPushButton>(&preview, "saveReport")->isEnabled();
        In<QPushButton>(&preview, "apply")->click();
        // Opens the file dialog over the preview. That is neither of the two windows GiveAddresses
        // answers itself, so it reaches the second callback below.
        In<QPushButton>(&preview, "saveReport")->click();
      },
      [&](QWidget& opened) {
        auto* dialog = qobject_cast<QFileDialog*>(&opened);
        if (dialog == nullptr) return ModalAnswerer::Dismiss(opened);
        dialog->setDirectory(folder.path());
        dialog->selectNameFilter(filter);
        dialog->selectFile(typed);
        // QFileDialog::accept() is protected while QDialog::accept() is public, hence the cast.
        // The function is virtual, so the file dialog's own version still runs, with its handling
        // of the name and the filter.
        QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
      });

  QVERIFY(!savedBeforeApply);
  // Opened under the name with the extension, which was not typed: it has to come from the filter
  // chosen. The file is then compared byte for byte, line ends included.
  QFile file(folder.filePath(written));
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), report);
}

void GiveAddressesTest::shouldSayWhyTheReportWasNotSaved_data() {
  QTest::addColumn<QString>("there");
  QTest::addColumn<QString>("why");
  QTest::newRow("a folder of the name") << "folder" << "it is a folder";
  QTest::newRow("a link to a device") << "device" << "it is not a regular file";
}

void GiveAddressesTest::shouldSayWhyTheReportWasNotSaved() {
  QFETCH(QString, there);
  QFETCH(QString, why);
  const QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString target = folder.filePath(QStringLiteral("handover.csv"));
  if (there == "folder") QVERIFY(QDir().mkdir(target));
  // Opening the link leads to /dev/full, where each write fails for lack of space. The message
  // expected is about the kind of file, so the refusal has to come before a write is tried.
  if (there == "device") QVERIFY(QFile::link(QStringLiteral("/dev/full"), target));
  WindowHarness harness;
  OnTheWorkstationsNetwork(harness);
  harness.devices.Add(Camera(1, "Cam", "10.0.0.90"));
  harness.Open();
  TakeUpdates(harness);
  DeviceTableWindow* table = OpenTable(harness);
  SelectAll(table);

  QStringList said;
  GiveAddresses(
      table, kRange,
      [&](AddressBatchWindow& preview) {
        In<QPushButton>(&preview, "apply")->click();
        In<QPushButton>(&preview, "saveReport")->click();
      },
      [&](QWidget& opened) {
        // The text is kept and the function goes on: a message box is not a file dialog, so the
        // lines below dismiss it.
        if (auto* box = qobject_cast<QMessageBox*>(&opened)) said << box->text();
        auto* dialog = qobject_cast<QFileDialog*>(&opened);
        if (dialog == nullptr) return ModalAnswerer::Dismiss(opened);
        // The type's extension comes after: the dialog itself would go into a folder named.
        dialog->setDirectory(folder.path());
        dialog->selectFile(QStringLiteral("handover"));
        QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
      });

  // Told why not; what is there is left alone.
  QCOMPARE(said.join(" / "), QStringLiteral("Could not save the report to %1: %2").arg(target, why));
  // The folder must still be a folder and the link still a link. A save that put a new file in the
  // place of the old name would turn the link into a regular file.
  QCOMPARE(QFileInfo(target).isDir(), there == "folder");
  QCOMPARE(QFileInfo(target).isSymLink(), there == "device");
}

void GiveAddressesTest::shouldNameEveryControlAndColumn() {
  WindowHarness harness;
  AddThreeCameras(harness);
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);
  SelectAll(table);
  QStringList unnamed;
  const auto look = [&](const QWidget& window) {
    for (const QWidget* control : window.findChildren<QWidget*>()) {
      // Left out are widgets that can't take the focus, those without an object name and those
      // whose name starts with "qt_", as Qt names its own inner parts. What remains are the
      // controls a user reaches by keyboard, which a screen reader announces by their accessible
      // name.
      if (control->focusPolicy() == Qt::NoFocus || control->objectName().isEmpty() ||
          control->objectName().startsWith(QLatin1String("qt_"))) {
        continue;
      }
      if (control->accessibleName().isEmpty()) unnamed << control->objectName();
    }
  };
  QStringList headers;
  // GiveAddresses hands out only the preview, and here the dialog has to be looked at too, so the
  // test brings its own answerer.
  const ModalAnswerer answerer([&](QWidget& opened) {
    if (auto* dialog = qobject_cast<GiveAddressesDialog*>(&opened)) {
      look(*dialog);
      Fill(*dialog, kRange);
      QTimer::singleShot(0, dialog, [dialog] { In<QPushButton>(dialog, "review")->click(); });
      return;
    }
    if (auto* preview = qobject_cast<AddressBatchWindow*>(&opened)) {
      look(*preview);
      const QAbstractItemModel* rows = In<QTableView>(preview, "devices")->model();
      for (int column = 0; column < rows->columnCount(); ++column) {
        headers << rows->headerData(column, Qt::Horizontal).toString();
      }
      // Escape closes it while nothing runs.
      QTimer::singleShot(0, preview, [preview] { QTest::keyClick(preview, Qt::Key_Escape); });
      return;
    }
    ModalAnswerer::Dismiss(opened);
  });
  In<QPushButton>(table, "giveAddresses")->click();

  QCOMPARE(unnamed, QStringList{});
  // This comparison also shows that both windows were looked at: had the preview not opened there
  // would be no headers, while the list of unnamed controls would be empty all the same.
  QCOMPARE(headers, (QStringList{"Name", "MAC address", "Protocol", "IP address", "Subnet mask", "Default gateway",
                                 "DNS server 1", "DNS server 2", "Progress"}));
  QVERIFY(!In<QPushButton>(table, "giveAddresses")->accessibleName().isEmpty());
  QVERIFY(In<QPushButton>(table, "giveAddresses")->isEnabled());
}

QTEST_MAIN(GiveAddressesTest)
#include "give_addresses_test.moc"
