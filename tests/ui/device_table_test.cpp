// SPDX-License-Identifier: MIT
// The device table: opened from the main window, its rows in arrival order following the
// list, sorting by any column, the filter, the marks of a shared address, the selection and
// what is copied of it, and the details of all asked with the main window's buttons disabled.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <array>

#include "tests/ui/device_table_opening.h"
#include "tests/ui/window_harness.h"
#include "ui/device_table_model.h"
#include "ui/device_table_window.h"

using veltrane::fakes::FakeSocketLayer;
using veltrane::fakes::ScriptedDevices;
using veltrane::fakes::In;
using veltrane::fakes::OpenTable;
using veltrane::fakes::WindowHarness;
using veltrane::ui::DeviceTableModel;
using veltrane::ui::DeviceTableWindow;

namespace {

// Drives the device table with key presses and mouse clicks over a fake network, then reads back
// what its view shows. Each test builds a WindowHarness, gives it devices, opens the main window
// and then the table; devices have to be added before the discovery that is to find them. The
// helpers reach controls by object name and read cells through the view's own model. Tests that
// must look or act in the middle of a details run hook the requests being sent, because the click
// that starts the run returns only when it is over.
constexpr std::uint16_t kSystemInfo = 16;
constexpr std::uint16_t kNetworkInfo = 18;
constexpr std::array kMainButtons{"refreshListButton", "accessViaWebButton", "applyButton", "aboutButton",
                                  "quitButton"};

// Device n answering as WindowHarness's numbered device, with this name and IP address in
// its announcement and its details, its MAC ending in `macOctet` (n where 0), its datagrams
// from 10.1.0.n.
ScriptedDevices::Device Device(int n, std::string_view name, std::string_view ip, int macOctet = 0) {
  ScriptedDevices::Device device = WindowHarness::NumberedDevice(n);
  if (macOctet != 0) {
    // The whole device is taken afresh for the sake of its MAC; what must tell two clones apart is
    // overwritten below from n, name and ip.
    device = WindowHarness::NumberedDevice(macOctet);
  }
  // Built from device.mac as it now stands, so the announcement and both replies carry the same
  // MAC, the shared one for a clone.
  device.announcement = veltrane::fakes::Announcement(device.mac, name, ip);
  device.replies[kSystemInfo] = veltrane::fakes::SystemInfoReply(device.mac, "V1.0", name, "Shelf");
  device.replies[kNetworkInfo] =
      veltrane::fakes::NetworkInfoReply(device.mac, 0, ip, "255.255.255.0", "10.0.0.254", "10.0.0.253", "");
  device.address = 0x0A010000u | static_cast<std::uint32_t>(n);
  return device;
}

// Charlie, alpha and Bravo, in that order of arrival; their addresses sort otherwise as text
// than as numbers.
void AddThreeDevices(WindowHarness& harness) {
  // The interface is given a name because the interfaces column, the filter and the copied text
  // are all compared with "eth0".
  harness.sockets.interfaces = {{.index = FakeSocketLayer::kDefaultInterface, .name = "eth0"}};
  // As text the addresses would run .10, .100, .9 (Charlie, Bravo, alpha); as numbers they run .9,
  // .10, .100 (alpha, Charlie, Bravo). The small letter matters as well: by character code alpha
  // would come last of the names.
  harness.devices.Add(Device(1, "Charlie", "10.0.0.10"));
  harness.devices.Add(Device(2, "alpha", "10.0.0.9"));
  harness.devices.Add(Device(3, "Bravo", "10.0.0.100"));
}

// One column of the rows as shown, top to bottom.
QStringList Shown(DeviceTableWindow* table, int column) {
  // This is the model the view itself draws from, so a row filtered out is missing here and a
  // sorted one is found at its new place.
  const QAbstractItemModel* shown = In<QTableView>(table, "devices")->model();
  QStringList cells;
  for (int row = 0; row < shown->rowCount(); ++row) cells << shown->index(row, column).data().toString();
  return cells;
}

// The vertical header's text for each row as shown. Sorted by name downwards, the three devices
// give 1, 3, 2.
QStringList ArrivalNumbers(DeviceTableWindow* table) {
  const QAbstractItemModel* shown = In<QTableView>(table, "devices")->model();
  QStringList numbers;
  for (int row = 0; row < shown->rowCount(); ++row) numbers << shown->headerData(row, Qt::Vertical).toString();
  return numbers;
}

void ClickHeader(DeviceTableWindow* table, int column) {
  QHeaderView* header = In<QTableView>(table, "devices")->horizontalHeader();
  // The middle of the section, since a press near its edge would start a resize instead of a sort.
  // The position is in viewport coordinates, which allow for scrolling, and the click goes to the
  // viewport because that is the widget that takes the mouse.
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// The row is a position on screen, not an arrival number, so the same value means another device
// after a sort. Row and first column must be in sight, or the computed point falls outside the
// viewport.
void ClickRow(DeviceTableWindow* table, int row, Qt::KeyboardModifiers modifiers = {}) {
  auto* view = In<QTableView>(table, "devices");
  QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(view->model()->index(row, 0)).center());
}

int SelectedCount(DeviceTableWindow* table) {
  // selectedRows counts a row when all its columns are selected, so this also relies on a click
  // selecting the whole row and not a single cell.
  return static_cast<int>(In<QTableView>(table, "devices")->selectionModel()->selectedRows().size());
}

}  // namespace

// Qt Test runs the private slots in the order declared, and a slot whose name ends in _data
// supplies the rows for the test it is named after. Each test has a harness of its own, so no
// devices or windows carry over from one to the next.
class DeviceTableTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldOpenWithCtrlTBesideTheMainWindowInArrivalOrder();
  void shouldSortByAnyColumnAndReverseOnTheSecondClick_data();
  void shouldSortByAnyColumnAndReverseOnTheSecondClick();
  void shouldSortFromTheKeyboard();
  void shouldFilterOnAnyColumn_data();
  void shouldFilterOnAnyColumn();
  void shouldMarkRowsThatShareAnAddress();
  void shouldSelectWithShiftCtrlAndCtrlA();
  void shouldCopyTheSelectionInTheOrderShownAndNeutralised();
  void shouldFollowEachDiscovery();
  void shouldGetDetailsOfAllWithTheMainButtonsDisabled();
  void shouldStopAskingBetweenDevicesOnCancel_data();
  void shouldStopAskingBetweenDevicesOnCancel();
  void shouldNameEveryControlAndColumn();
};

void DeviceTableTest::shouldOpenWithCtrlTBesideTheMainWindowInArrivalOrder() {
  WindowHarness harness;
  AddThreeDevices(harness);
  harness.Open();
  harness.ClickRow(1);
  // Taken after Open, so the discovery is not counted; the comparison further down then shows that
  // opening and closing the table sent nothing.
  const int requests = static_cast<int>(harness.sockets.sent().size());

  DeviceTableWindow* table = OpenTable(harness);
  QVERIFY(table != nullptr);
  QVERIFY(table->isVisible());
  // The table is found as a child of the main window, yet it must be a top-level window of its own
  // that does not block the other.
  QVERIFY(table->isWindow());
  QVERIFY(!table->isModal());
  QCOMPARE(Shown(table, DeviceTableModel::kName), (QStringList{"Charlie", "alpha", "Bravo"}));
  QCOMPARE(Shown(table, DeviceTableModel::kIp), (QStringList{"10.0.0.10", "10.0.0.9", "10.0.0.100"}));
  QCOMPARE(Shown(table, DeviceTableModel::kMac),
           (QStringList{"02:00:00:00:00:01", "02:00:00:00:00:02", "02:00:00:00:00:03"}));
  QCOMPARE(Shown(table, DeviceTableModel::kInterfaces), (QStringList{"eth0", "eth0", "eth0"}));

  // Closing it leaves the main window as it was, nothing sent.
  QTest::keyClick(table, Qt::Key_Escape);
  // Closing hides the table without destroying it, which is why the pointer can still be used here
  // and after the second Ctrl+T.
  QVERIFY(!table->isVisible());
  QVERIFY(harness.window->isVisible());
  QCOMPARE(harness.window->SelectedDeviceRow(), 1);
  QCOMPARE(harness.Find<QListWidget>("deviceList")->count(), 3);
  QCOMPARE(static_cast<int>(harness.sockets.sent().size()), requests);
  // Opened again, it is the same window.
  harness.window->activateWindow();
  // Qt's window shortcuts fire in the active window, so the key has to wait until the activation
  // has gone through.
  QVERIFY(QTest::qWaitForWindowActive(harness.window.get()));
  QTest::keyClick(harness.window.get(), Qt::Key_T, Qt::ControlModifier);
  QVERIFY(table->isVisible());
  QCOMPARE(harness.window->findChildren<DeviceTableWindow*>().size(), 1);
}

void DeviceTableTest::shouldSortByAnyColumnAndReverseOnTheSecondClick_data() {
  QTest::addColumn<int>("column");
  // The expected order is given as names whichever column is sorted, because the names tell the
  // three devices apart.
  QTest::addColumn<QStringList>("upwards");
  // By value, not as text: 10.0.0.9 before 10.0.0.10 before 10.0.0.100.
  QTest::newRow("IP address") << int(DeviceTableModel::kIp) << QStringList{"alpha", "Charlie", "Bravo"};
  // Whatever the case of the first letter.
  QTest::newRow("name") << int(DeviceTableModel::kName) << QStringList{"alpha", "Bravo", "Charlie"};
  // The MACs rise in arrival order, so the first click changes nothing to be seen; the reversal on
  // the second is what shows that the column sorts.
  QTest::newRow("MAC address") << int(DeviceTableModel::kMac) << QStringList{"Charlie", "alpha", "Bravo"};
}

void DeviceTableTest::shouldSortByAnyColumnAndReverseOnTheSecondClick() {
  QFETCH(int, column);
  QFETCH(QStringList, upwards);
  WindowHarness harness;
  AddThreeDevices(harness);
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);

  // The first click on a column sorts upwards and the next one turns it round, so the two clicks
  // must follow each other with no other header clicked between them.
  ClickHeader(table, column);
  QCOMPARE(Shown(table, DeviceTableModel::kName), upwards);
  ClickHeader(table, column);
  QStringList downwards = upwards;
  std::reverse(downwards.begin(), downwards.end());
  QCOMPARE(Shown(table, DeviceTableModel::kName), downwards);
  // Each row keeps the number of its arrival.
  const QStringList arrival{"Charlie", "alpha", "Bravo"};
  QStringList numbers;
  // The expected numbers are worked out from the names. For the IP column, downwards is Bravo,
  // Charlie, alpha, which gives 3, 1, 2.
  for (const QString& name : downwards) numbers << QString::number(arrival.indexOf(name) + 1);
  QCOMPARE(ArrivalNumbers(table), numbers);
}

// The steps build on each other: name upwards, name downwards, arrival order, then IP address by
// its header. The last step crosses from the mouse to the controls, which must agree with the
// header on the column and direction.
void DeviceTableTest::shouldSortFromTheKeyboard() {
  WindowHarness harness;
  AddThreeDevices(harness);
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);
  auto* sortBy = In<QComboBox>(table, "sortColumn");

  sortBy->setFocus();
  QTest::keyClick(sortBy, Qt::Key_Down);  // the first column after the arrival order: the name
  QCOMPARE(Shown(table, DeviceTableModel::kName), (QStringList{"alpha", "Bravo", "Charlie"}));
  QTest::keyClick(table, Qt::Key_R, Qt::AltModifier);
  QTRY_VERIFY(In<QCheckBox>(table, "reversed")->isChecked());  // a mnemonic clicks as the mouse does
  QCOMPARE(Shown(table, DeviceTableModel::kName), (QStringList{"Charlie", "Bravo", "alpha"}));
  sortBy->setFocus();
  QTest::keyClick(sortBy, Qt::Key_Up);  // back to the order of arrival, which has one way
  QCOMPARE(Shown(table, DeviceTableModel::kName), (QStringList{"Charlie", "alpha", "Bravo"}));
  // The tick set with Alt+R is cleared as well as greyed out, so it does not linger for the next
  // column chosen.
  QVERIFY(!In<QCheckBox>(table, "reversed")->isChecked());
  QVERIFY(!In<QCheckBox>(table, "reversed")->isEnabled());
  // A header's click shows in both controls.
  ClickHeader(table, DeviceTableModel::kIp);
  QCOMPARE(sortBy->currentText(), QStringLiteral("IP address"));
  QVERIFY(!In<QCheckBox>(table, "reversed")->isChecked());
}

void DeviceTableTest::shouldFilterOnAnyColumn_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("names");
  QTest::newRow("part of a name") << "lph" << QStringList{"alpha"};
  QTest::newRow("whatever the case") << "ALP" << QStringList{"alpha"};
  QTest::newRow("an address, and those it begins") << "10.0.0.10" << QStringList{"Charlie", "Bravo"};
  // The colon counts as typed, so this fits 02:00:00:00:00:03 and neither of the others.
  QTest::newRow("part of a MAC address") << "00:03" << QStringList{"Bravo"};
  QTest::newRow("an interface") << "eth0" << QStringList{"Charlie", "alpha", "Bravo"};
  QTest::newRow("nothing that matches") << "zulu" << QStringList{};
}

void DeviceTableTest::shouldFilterOnAnyColumn() {
  QFETCH(QString, typed);
  QFETCH(QStringList, names);
  WindowHarness harness;
  AddThreeDevices(harness);
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);

  QTest::keyClick(table, Qt::Key_F, Qt::ControlModifier);
  auto* filter = In<QLineEdit>(table, "filter");
  // keyClicks delivers to the widget it is given, focused or not, so this check is what proves
  // that Ctrl+F works.
  QVERIFY(filter->hasFocus());
  QTest::keyClicks(filter, typed);
  // Compared straight after the last key, without Enter: the filter has to follow the typing.
  QCOMPARE(Shown(table, DeviceTableModel::kName), names);
  // The filter hides rows and does not drop them, so an empty filter brings all three back.
  filter->clear();
  QCOMPARE(Shown(table, DeviceTableModel::kName).size(), 3);
}

void DeviceTableTest::shouldMarkRowsThatShareAnAddress() {
  WindowHarness harness;
  // Two devices on the factory address; two of one MAC (clones) on addresses of their own;
  // one that shares nothing.
  harness.devices.Add(Device(1, "Factory-A", "192.168.1.10"));
  harness.devices.Add(Device(2, "Factory-B", "192.168.1.10"));
  // Both clones get the MAC ending in 7 in place of 3 and 4, while their IP addresses differ, so
  // only the MAC may be reported as shared.
  harness.devices.Add(Device(3, "Clone-A", "10.0.0.3", 7));
  harness.devices.Add(Device(4, "Clone-B", "10.0.0.4", 7));
  harness.devices.Add(Device(5, "Alone", "10.0.0.5"));
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);

  QCOMPARE(Shown(table, DeviceTableModel::kShared),
           (QStringList{"IP address", "IP address", "MAC address", "MAC address", ""}));
  const QAbstractItemModel* shown = In<QTableView>(table, "devices")->model();
  // The colour belongs to the cell that is shared, not to the row: row 0 shares its IP address and
  // keeps a plain MAC cell, row 3 shares its MAC, and row 4 has nothing to mark.
  QVERIFY(shown->index(0, DeviceTableModel::kIp).data(Qt::BackgroundRole).isValid());
  QVERIFY(!shown->index(0, DeviceTableModel::kMac).data(Qt::BackgroundRole).isValid());
  QVERIFY(shown->index(3, DeviceTableModel::kMac).data(Qt::BackgroundRole).isValid());
  QVERIFY(!shown->index(4, DeviceTableModel::kIp).data(Qt::BackgroundRole).isValid());
  QVERIFY(!shown->index(0, DeviceTableModel::kIp).data(Qt::ToolTipRole).toString().isEmpty());
  // The mark is text too: the filter finds the devices that share an address.
  QTest::keyClicks(In<QLineEdit>(table, "filter"), QStringLiteral("IP address"));
  // "IP address" is a column's title too. Titles must not be searched, or all five rows would
  // pass; the clones read "MAC address" and drop out.
  QCOMPARE(Shown(table, DeviceTableModel::kName), (QStringList{"Factory-A", "Factory-B"}));
}

void DeviceTableTest::shouldSelectWithShiftCtrlAndCtrlA() {
  WindowHarness harness;
  for (int n = 1; n <= 5; ++n) harness.AddDevice(n);
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);

  ClickRow(table, 0);
  // Shift extends from the row clicked before it, so 0 to 3 makes four rows.
  ClickRow(table, 3, Qt::ShiftModifier);
  QCOMPARE(SelectedCount(table), 4);
  // Ctrl toggles a single row: row 1 was in the range and leaves it, so 0, 2 and 3 remain.
  ClickRow(table, 1, Qt::ControlModifier);
  QCOMPARE(SelectedCount(table), 3);
  QVERIFY(In<QPushButton>(table, "copySelection")->isEnabled());
  // Sent to the view itself, which handles the select-all key; in the filter the same key would
  // select text.
  QTest::keyClick(In<QTableView>(table, "devices"), Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(SelectedCount(table), 5);
  // The main window keeps its one selection.
  QCOMPARE(harness.window->SelectedDeviceRow(), -1);
}

void DeviceTableTest::shouldCopyTheSelectionInTheOrderShownAndNeutralised() {
  WindowHarness harness;
  harness.sockets.interfaces = {{.index = FakeSocketLayer::kDefaultInterface, .name = "eth0"}};
  // The name begins with an equals sign, which a spreadsheet would take as a formula on pasting,
  // and it holds quotes to show what becomes of them.
  harness.devices.Add(Device(1, "=HYPERLINK(\"x\")", "10.0.0.1"));
  harness.devices.Add(Device(2, "Plain", "10.0.0.2"));
  harness.devices.Add(Device(3, "Other", "10.0.0.3"));
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);
  // Two clicks put the rows in the reverse of their arrival, so a copy made in arrival order would
  // give a different text.
  ClickHeader(table, DeviceTableModel::kIp);
  ClickHeader(table, DeviceTableModel::kIp);  // 3, 2, 1

  // Rows 1 and 2 now hold devices 2 and 1. Device 3 on row 0 is left out, which also shows that
  // unselected rows are not copied.
  ClickRow(table, 1);
  ClickRow(table, 2, Qt::ShiftModifier);
  QTest::keyClick(In<QTableView>(table, "devices"), Qt::Key_C, Qt::ControlModifier);
  // One line of titles, then one line per device with tabs between the cells and a newline after
  // the last line too. The apostrophe before the equals sign makes a spreadsheet read the cell as
  // text; the quotes stay as they are, and the web address spells out port 80.
  QCOMPARE(QGuiApplication::clipboard()->text(),
           QStringLiteral("name\tIP\tMAC\tweb address\tinterfaces\n"
                          "Plain\t10.0.0.2\t02:00:00:00:00:02\thttp://10.0.0.2:80\teth0\n"
                          "'=HYPERLINK(\"x\")\t10.0.0.1\t02:00:00:00:00:01\thttp://10.0.0.1:80\teth0\n"));
}

void DeviceTableTest::shouldFollowEachDiscovery() {
  WindowHarness harness;
  harness.AddDevice(1);
  harness.AddDevice(2);
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);
  QCOMPARE(Shown(table, DeviceTableModel::kName), (QStringList{"Device-1", "Device-2"}));

  // Added after the discovery, so device 3 is neither listed nor asked for details until the
  // refresh below finds it. The table stays open throughout and has to follow the list by itself.
  harness.AddDevice(3);
  In<QPushButton>(table, "getDetails")->click();
  QCOMPARE(Shown(table, DeviceTableModel::kFirstDetail), (QStringList{"Shelf 1", "Shelf 2"}));
  // The list is emptied record by record before the discovery fills it again.
  static_cast<QPushButton*>(harness.Find("refreshListButton"))->click();
  QCOMPARE(Shown(table, DeviceTableModel::kName), (QStringList{"Device-1", "Device-2", "Device-3"}));
  // The details asked before belong to the list that went.
  QCOMPARE(Shown(table, DeviceTableModel::kFirstDetail), (QStringList{"", "", ""}));
}

void DeviceTableTest::shouldGetDetailsOfAllWithTheMainButtonsDisabled() {
  WindowHarness harness;
  harness.AddDevice(1);
  harness.AddDevice(2).replies.erase(kNetworkInfo);  // answers half its query
  harness.AddDevice(3);
  harness.Open();
  // With no device selected those two would be disabled from the start, and finding them disabled
  // during the run would prove nothing.
  harness.ClickRow(0);  // "Access via web" and "Apply" enabled
  DeviceTableWindow* table = OpenTable(harness);
  // A starting count, so that requests sent before the run are left out of the comparison below.
  const int asked = harness.RequestsSent(kSystemInfo);
  // Findings are gathered here and compared after the run, because a failing QVERIFY inside the
  // lambda would return from the lambda alone and let the test go on.
  QStringList enabledWhileAsking;
  harness.OnEachRequest([&](const FakeSocketLayer::Sent&) {
    for (const char* button : kMainButtons) {
      if (harness.Find(button)->isEnabled()) enabledWhileAsking << button;
    }
    if (!In<QPushButton>(table, "cancel")->isEnabled()) enabledWhileAsking << "no cancel";
    if (In<QPushButton>(table, "getDetails")->isEnabled()) enabledWhileAsking << "get details";
  });

  In<QPushButton>(table, "getDetails")->click();

  QCOMPARE(enabledWhileAsking, QStringList{});
  // One system-information request for each device: the one that answers half is not asked again,
  // and it does not keep device 3 from its turn.
  QCOMPARE(harness.RequestsSent(kSystemInfo) - asked, 3);
  QVERIFY(!In<QTableView>(table, "devices")->isColumnHidden(DeviceTableModel::kFirstDetail));
  // Device 2 did answer with its firmware version, but without the second reply its query counts
  // as failed and the half that came is not shown.
  QCOMPARE(Shown(table, DeviceTableModel::kFirmware), (QStringList{"V1.0", "", "V1.0"}));
  QCOMPARE(Shown(table, DeviceTableModel::kFirstDetail), (QStringList{"Shelf 1", "", "Shelf 3"}));
  // The status is the model's last column, so its index is the column count less one.
  const int status = In<QTableView>(table, "devices")->model()->columnCount() - 1;
  QCOMPARE(Shown(table, status), (QStringList{"ok", "no answer to its details query", "ok"}));
  // Progress counts the devices dealt with, including the one that failed.
  QCOMPARE(In<QProgressBar>(table, "progress")->value(), 3);
  // Back as they were; no box for the silent device, and the list was not rediscovered.
  for (const char* button : kMainButtons) QVERIFY2(harness.Find(button)->isEnabled(), button);
  QCOMPARE(harness.Find<QListWidget>("deviceList")->count(), 3);
  QVERIFY(In<QPushButton>(table, "getDetails")->isEnabled());
}

void DeviceTableTest::shouldStopAskingBetweenDevicesOnCancel_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("mainWindowStays");
  QTest::newRow("Cancel") << "cancel" << true;
  QTest::newRow("the table closed") << "close table" << true;
  // The harshest way to cancel: the window that owns the table goes away while the table's own run
  // is still on the stack.
  QTest::newRow("the main window closed") << "close main window" << false;
}

void DeviceTableTest::shouldStopAskingBetweenDevicesOnCancel() {
  QFETCH(QString, how);
  QFETCH(bool, mainWindowStays);
  WindowHarness harness;
  for (int n = 1; n <= 4; ++n) harness.AddDevice(n);
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);
  const int asked = harness.RequestsSent(kSystemInfo);
  // Runs inside the sending of each request. The first byte is the low half of the little-endian
  // command, so the network-information request is passed over and the cancel happens once per
  // run. The request being sent is already counted, so a difference of 2 means device 2.
  harness.OnEachRequest([&](const FakeSocketLayer::Sent& sent) {
    // While device 2 is asked.
    if (sent.bytes.at(0) != kSystemInfo || harness.RequestsSent(kSystemInfo) - asked != 2) return;
    if (how == "cancel") In<QPushButton>(table, "cancel")->click();
    if (how == "close table") table->close();
    if (how == "close main window") harness.window->close();
  });

  In<QPushButton>(table, "getDetails")->click();

  // The cancel takes effect before device 3's turn, so devices 3 and 4 are not asked at all.
  QCOMPARE(harness.RequestsSent(kSystemInfo) - asked, 2);
  QCOMPARE(harness.RequestsSent(kNetworkInfo), 2);  // device 2's query ran to its end
  // Closing either window leaves the table object alive, so its rows and status can still be read.
  // Device 2 keeps its details, because the cancel arrived during its query and did not break it
  // off.
  QCOMPARE(Shown(table, DeviceTableModel::kFirstDetail), (QStringList{"Shelf 1", "Shelf 2", "", ""}));
  QVERIFY(In<QLabel>(table, "status")->text().startsWith(QStringLiteral("Cancelled after 2 of 4")));
  QCOMPARE(harness.window->isVisible(), mainWindowStays);
  QVERIFY(harness.Find("refreshListButton")->isEnabled());
}

void DeviceTableTest::shouldNameEveryControlAndColumn() {
  WindowHarness harness;
  harness.AddDevice(1);
  harness.Open();
  DeviceTableWindow* table = OpenTable(harness);
  for (const QWidget* control : table->findChildren<QWidget*>()) {
    // Held to this are controls that can take the focus and have an object name; unnamed widgets,
    // such as inner parts of Qt's own controls, are passed over.
    if (control->focusPolicy() == Qt::NoFocus || control->objectName().isEmpty()) continue;
    QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
  }
  // The loop above would not notice a control that is missing, has lost its object name or takes
  // no focus, so these are looked up one by one. The null test must come first.
  for (const char* name : {"filter", "sortColumn", "reversed", "devices", "getDetails", "progress", "cancel",
                           "copySelection", "saveSelection", "close", "status"}) {
    QVERIFY2(In(table, name) != nullptr && !In(table, name)->accessibleName().isEmpty(), name);
  }
  const QAbstractItemModel* shown = In<QTableView>(table, "devices")->model();
  // The model's count includes columns that the view hides, so those need a title too.
  for (int column = 0; column < shown->columnCount(); ++column) {
    QVERIFY(!shown->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty());
  }
}

// Supplies main with the QApplication that widgets need before they can be built. The include
// after it is required because a Q_OBJECT class declared in a .cpp needs its generated code
// compiled in the same unit, below the class.
QTEST_MAIN(DeviceTableTest)
#include "device_table_test.moc"
