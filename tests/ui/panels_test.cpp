// SPDX-License-Identifier: MIT
// The information and settings panels: which control each id names, the protocol toggle,
// the enabled states over the program's life, user versus program selection, plain text.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "tests/ui/modal_answerer.h"
#include "tests/ui/window_harness.h"

using veltrane::ControlId;
using veltrane::fakes::ModalAnswerer;
using veltrane::fakes::WindowHarness;
using veltrane::ui::CDeviceToolDlg;

namespace {

// These labels show what a device reported. The program fills them, and the user can only select
// and copy their text.
const char* const kFields[] = {"firmwareVersionField", "descriptionField", "macAddressField",
                               "ipAddressField", "ipStatusField"};
// The line edits follow the protocol choice as a group: enabled for Static IP (index 0), disabled
// for DHCP (index 1).
const char* const kEntries[] = {"ipAddressEntry", "subnetMaskEntry", "gatewayEntry",
                                "primaryDnsEntry", "secondaryDnsEntry"};

// True only when all the entries are enabled. With some on and some off, both flags end false, so
// the result is false and the warning is what tells that state from a uniform "disabled".
bool EntriesEnabled(const WindowHarness& harness) {
  bool all = true, none = true;
  for (const char* entry : kEntries) {
    all = all && harness.Find(entry)->isEnabled();
    none = none && !harness.Find(entry)->isEnabled();
  }
  if (!all && !none) qWarning("the address entries disagree");
  return all;
}

// One control with text is enough to make this false. Its negation therefore says only that
// something is shown, and tests that care what is shown compare the texts themselves.
bool PanelsEmpty(const WindowHarness& harness) {
  bool empty = true;
  for (const char* field : kFields) empty = empty && harness.Find<QLabel>(field)->text().isEmpty();
  for (const char* entry : kEntries) empty = empty && harness.Find<QLineEdit>(entry)->text().isEmpty();
  return empty;
}

bool Enabled(const WindowHarness& harness, const char* control) {
  return harness.Find(control)->isEnabled();
}

int Protocol(const WindowHarness& harness) {
  return harness.Find<QComboBox>("protocolCombo")->currentIndex();
}

// Paint events that reached a widget.
class PaintCounter : public QObject {
 public:
  // The counter is not a child of the widget, so it has to stay alive for as long as paints are to
  // be counted. Qt drops a destroyed event filter by itself.
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  // Returning false passes the event on, so the widget still paints as it would without the
  // counter.
  bool eventFilter(QObject*, QEvent* event) override {
    count += event->type() == QEvent::Paint;
    return false;
  }
};

// How the query of the second device goes. The state-table test turns the value into a missing
// reply or a failing socket before it clicks the row.
enum class Outcome { Answered, SilentToSystemInfo, SilentToNetworkInfo, NoSocket };

}  // namespace

// QTest stores column values through Qt's meta-type system, so addColumn and QFETCH need the enum
// declared to it. The macro specialises a Qt template and has to stand at global scope.
Q_DECLARE_METATYPE(Outcome)

class PanelsTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldAddressEachControlByItsId_data();
  void shouldAddressEachControlByItsId();
  void shouldToggleTheEntriesByTheUsersProtocolChoice_data();
  void shouldToggleTheEntriesByTheUsersProtocolChoice();
  void shouldNotToggleOnTheProgramsProtocolChoice();
  void shouldTurnTheProtocolByTheWheelOnlyWithTheFocus_data();
  void shouldTurnTheProtocolByTheWheelOnlyWithTheFocus();
  void shouldKeepProtocolAndEntriesThroughARefresh();
  void shouldEndADetailsQueryAsTheStateTableSays_data();
  void shouldEndADetailsQueryAsTheStateTableSays();
  void shouldLeaveTheProtocolAsItWasForAnUnknownProtocol();
  void shouldQueryOnTheUsersSelectionOnly_data();
  void shouldQueryOnTheUsersSelectionOnly();
  void shouldNotLetTheUserEmptyTheSelection();
  void shouldSelectFromTheFirstRowWhenTabbedInto_data();
  void shouldSelectFromTheFirstRowWhenTabbedInto();
  void shouldShowDeviceTextsAsPlainText();
  void shouldPaintBeforeRepaintNowReturns();
  void shouldLeaveARefreshsRowsToItsWaitsUnlessAFrameWentUnpainted_data();
  void shouldLeaveARefreshsRowsToItsWaitsUnlessAFrameWentUnpainted();
  void shouldAddTheRowsOfABurstTogether();
};

void PanelsTest::shouldAddressEachControlByItsId_data() {
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("read");  // what ReadEntryText yields; empty for a field
  QTest::newRow("1016") << 1016 << "firmwareVersionField" << "V2.1" << "";
  QTest::newRow("1017") << 1017 << "ipAddressField" << "10.0.0.1" << "";
  QTest::newRow("1018") << 1018 << "descriptionField" << "Shelf" << "";
  QTest::newRow("1020") << 1020 << "macAddressField" << "00:0a:1b:2c:3d:4e" << "";
  QTest::newRow("1043") << 1043 << "ipStatusField" << "DHCP" << "";
  QTest::newRow("1083") << 1083 << "ipAddressEntry" << "10.0.0.1" << "10.0.0.1";
  // An unfinished mask: the empty parts must survive both the display and the reading back,
  // neither filled in nor trimmed.
  QTest::newRow("1084") << 1084 << "subnetMaskEntry" << "255.255.." << "255.255..";
  QTest::newRow("1085") << 1085 << "gatewayEntry" << "10.0.0.254" << "10.0.0.254";
  QTest::newRow("1086") << 1086 << "primaryDnsEntry" << "8.8.8.8" << "8.8.8.8";
  QTest::newRow("1087") << 1087 << "secondaryDnsEntry" << "8.8.4.4" << "8.8.4.4";
}

void PanelsTest::shouldAddressEachControlByItsId() {
  QFETCH(int, id);
  QFETCH(QString, control);
  QFETCH(QString, text);
  QFETCH(QString, read);
  WindowHarness harness;
  CDeviceToolDlg& window = harness.Build();

  window.SetFieldText(ControlId(id), text.toStdString());

  const QWidget* widget = harness.Find(control.toLatin1().constData());
  // The widget's own type decides what is checked. Only line edits are read back through
  // ReadEntryText, which is why the "read" column is empty for the labels.
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    QCOMPARE(label->text(), text);
  } else {
    QCOMPARE(qobject_cast<const QLineEdit*>(widget)->text(), text);
    QCOMPARE(QString::fromStdString(window.ReadEntryText(ControlId(id))), read);
  }
  // Disabling goes by the same id, so an id mapped to one control for text and to another for its
  // state fails here.
  window.EnableControl(ControlId(id), false);
  QVERIFY(!widget->isEnabled());
}

void PanelsTest::shouldToggleTheEntriesByTheUsersProtocolChoice_data() {
  QTest::addColumn<int>("shownProtocol");  // -1: no device shown
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<int>("choice");
  QTest::addColumn<bool>("entriesEnabled");
  // With no device shown the box starts without a choice, at index -1. Each Down moves one on: -1
  // to 0 after one key, 1 after two, and a following Up returns to 0.
  QTest::newRow("Static IP, no device shown") << -1 << QList<int>{Qt::Key_Down} << 0 << true;
  QTest::newRow("DHCP, no device shown") << -1 << QList<int>{Qt::Key_Down, Qt::Key_Down} << 1 << false;
  QTest::newRow("back to Static IP") << -1 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}
                                     << 0 << true;
  QTest::newRow("Static IP after a DHCP device") << 1 << QList<int>{Qt::Key_Up} << 0 << true;
  QTest::newRow("DHCP after a static device") << 0 << QList<int>{Qt::Key_Down} << 1 << false;
}

void PanelsTest::shouldToggleTheEntriesByTheUsersProtocolChoice() {
  QFETCH(int, shownProtocol);
  QFETCH(QList<int>, keys);
  QFETCH(int, choice);
  QFETCH(bool, entriesEnabled);
  WindowHarness harness;
  // A device is listed in each case, even for -1, where max turns the protocol into 0 because a
  // negative value does not fit the byte. What makes the "no device shown" rows differ is that the
  // device is never clicked.
  harness.AddDevice(1, static_cast<std::uint8_t>(std::max(shownProtocol, 0)));
  harness.Open();
  if (shownProtocol >= 0) harness.ClickRow(0);
  auto* combo = harness.Find<QComboBox>("protocolCombo");
  combo->setFocus();

  for (int key : keys) QTest::keyClick(combo, Qt::Key(key));

  QCOMPARE(combo->currentIndex(), choice);
  QCOMPARE(EntriesEnabled(harness), entriesEnabled);
}

// The device uses DHCP, so the entries start disabled. A toggle that reacted to each change of the
// index, whoever made it, would enable them when the program sets 0.
void PanelsTest::shouldNotToggleOnTheProgramsProtocolChoice() {
  WindowHarness harness;
  harness.AddDevice(1, 1);
  CDeviceToolDlg& window = harness.Open();
  harness.ClickRow(0);
  QVERIFY(!EntriesEnabled(harness));

  window.SetProtocolChoice(0);

  QCOMPARE(Protocol(harness), 0);
  QVERIFY(!EntriesEnabled(harness));
}

void PanelsTest::shouldTurnTheProtocolByTheWheelOnlyWithTheFocus_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<int>("choice");
  QTest::addColumn<bool>("entriesEnabled");
  // For the first two rows the pointer is over the box but the focus is elsewhere, so the device's
  // protocol 0 must stand. Only in the last does the notch move it from 0 to 1.
  QTest::newRow("typing an address: the wheel passes over the box") << "ipAddressEntry" << 0 << true;
  QTest::newRow("in the device list") << "deviceList" << 0 << true;
  QTest::newRow("the box has the focus") << "protocolCombo" << 1 << false;
}

void PanelsTest::shouldTurnTheProtocolByTheWheelOnlyWithTheFocus() {
  QFETCH(QString, focus);
  QFETCH(int, choice);
  QFETCH(bool, entriesEnabled);
  WindowHarness harness;
  // Protocol 0 leaves room for the wheel: one notch down can reach index 1. A device on the last
  // index would not move even with the focus in the box.
  harness.AddDevice(1, 0);
  CDeviceToolDlg& window = harness.Open();
  harness.ClickRow(0);
  QWidget* focused = harness.Find(focus.toLatin1().constData());
  focused->setFocus();
  auto* combo = harness.Find<QComboBox>("protocolCombo");
  // One notch down, over the middle of the box, to the window as the desktop delivers it.
  const QPointF over = combo->mapTo(&window, combo->rect().center());
  // An angle of -120 is in eighths of a degree, so 15 degrees towards the user, the usual step of
  // a mouse wheel.
  QWheelEvent wheel(over, window.mapToGlobal(over), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);

  // The event goes to the native window and not straight to the box, so Qt itself picks the widget
  // under the pointer and offers the event to its parents if it is ignored.
  QApplication::sendEvent(window.windowHandle(), &wheel);

  QCOMPARE(combo->currentIndex(), choice);
  QCOMPARE(EntriesEnabled(harness), entriesEnabled);
  // Turning the wheel over the box must not pull the focus into it either, or the next notch would
  // change the protocol.
  QCOMPARE(QApplication::focusWidget(), focused);
}

void PanelsTest::shouldKeepProtocolAndEntriesThroughARefresh() {
  WindowHarness harness;
  harness.AddDevice(1, 1);
  harness.Open();
  harness.ClickRow(0);
  QVERIFY(!PanelsEmpty(harness));
  struct Seen {
    bool refresh, web, apply, panelsEmpty;
  };
  QList<Seen> atDiscovery;
  harness.OnEachRequest([&](const veltrane::fakes::FakeSocketLayer::Sent& sent) {
    if (sent.bytes.at(0) == 0) {
      atDiscovery << Seen{Enabled(harness, "refreshListButton"), Enabled(harness, "accessViaWebButton"),
                          Enabled(harness, "applyButton"), PanelsEmpty(harness)};
    }
  });

  QTest::mouseClick(harness.Find("refreshListButton"), Qt::LeftButton);

  QCOMPARE(atDiscovery.size(), 1);
  QVERIFY(!atDiscovery[0].refresh && !atDiscovery[0].web && !atDiscovery[0].apply);
  QVERIFY(atDiscovery[0].panelsEmpty);
  QVERIFY(Enabled(harness, "refreshListButton"));
  QVERIFY(!Enabled(harness, "accessViaWebButton"));
  QVERIFY(!Enabled(harness, "applyButton"));
  QVERIFY(PanelsEmpty(harness));
  QCOMPARE(Protocol(harness), 1);
  QVERIFY(!EntriesEnabled(harness));
  QCOMPARE(harness.Find<QListWidget>("deviceList")->count(), 1);
}

void PanelsTest::shouldEndADetailsQueryAsTheStateTableSays_data() {
  QTest::addColumn<Outcome>("outcome");
  QTest::addColumn<QString>("message");  // empty: none; "*": any
  QTest::addColumn<bool>("webAndApply");
  QTest::addColumn<bool>("panelsFilled");
  QTest::addColumn<int>("selectedRow");
  // Counted from the opening of the window: 1 is the start-up discovery alone, 2 means that the
  // failed query led to another one.
  QTest::addColumn<int>("discoveries");
  QTest::newRow("both replies") << Outcome::Answered << "" << true << true << 1 << 1;
  QTest::newRow("no system info") << Outcome::SilentToSystemInfo << "Time out:get system info!"
                                  << false << false << -1 << 2;
  // The system info did arrive here, yet the panels must end empty: half of the details is not
  // left on show.
  QTest::newRow("no network info") << Outcome::SilentToNetworkInfo << "Time out:get network info!"
                                   << false << false << -1 << 2;
  // After a completed query of the other device, so "as before" means enabled.
  QTest::newRow("no socket") << Outcome::NoSocket << "*" << true << false << 1 << 1;
}

void PanelsTest::shouldEndADetailsQueryAsTheStateTableSays() {
  QFETCH(Outcome, outcome);
  QFETCH(QString, message);
  QFETCH(bool, webAndApply);
  QFETCH(bool, panelsFilled);
  QFETCH(int, selectedRow);
  QFETCH(int, discoveries);
  WindowHarness harness;
  harness.AddDevice(1);
  auto& device = harness.AddDevice(2);
  // Only the reply to that one request is taken away. The device still answers the discovery, so
  // it has a row to click.
  if (outcome == Outcome::SilentToSystemInfo) device.replies.erase(16);
  if (outcome == Outcome::SilentToNetworkInfo) device.replies.erase(18);
  harness.Open();
  // The failure is switched on only now because the start-up discovery and the first device's
  // query need working sockets. That query leaves the buttons enabled, the state to be kept.
  if (outcome == Outcome::NoSocket) {
    harness.ClickRow(0);
    harness.sockets.fail.datagramSocket = true;
  }
  QStringList messages;
  // The answerer is set up before the click, since a modal box opened by the query would hold the
  // click up until someone dismisses it.
  const ModalAnswerer answerer([&](QWidget& box) {
    // QMessageBox gives this object name to the label that holds its text.
    messages << box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
    ModalAnswerer::Dismiss(box);
  });

  harness.ClickRow(1);

  // Exactly one of the three checks applies to a case: an empty text expects no box, "*" expects
  // one box with any text, and anything longer than one character expects that text alone.
  if (message.isEmpty()) QCOMPARE(messages, QStringList());
  if (message == "*") QCOMPARE(messages.size(), 1);
  if (message.size() > 1) QCOMPARE(messages, QStringList{message});
  QCOMPARE(Enabled(harness, "accessViaWebButton"), webAndApply);
  QCOMPARE(Enabled(harness, "applyButton"), webAndApply);
  QCOMPARE(!PanelsEmpty(harness), panelsFilled);
  QCOMPARE(harness.window->SelectedDeviceRow(), selectedRow);
  QCOMPARE(harness.RequestsSent(0), discoveries);
  QVERIFY(Enabled(harness, "refreshListButton"));
  // The panels being non-empty does not show whose details they hold, so texts from both replies
  // are compared with those of device 2.
  if (panelsFilled) {
    QCOMPARE(harness.Find<QLabel>("macAddressField")->text(), QStringLiteral("02:00:00:00:00:02"));
    QCOMPARE(harness.Find<QLabel>("descriptionField")->text(), QStringLiteral("Shelf 2"));
    QCOMPARE(harness.Find<QLabel>("ipStatusField")->text(), QStringLiteral("Static ip"));
    QCOMPARE(harness.Find<QLineEdit>("gatewayEntry")->text(), QStringLiteral("10.0.0.254"));
    QCOMPARE(Protocol(harness), 0);
  }
}

void PanelsTest::shouldLeaveTheProtocolAsItWasForAnUnknownProtocol() {
  WindowHarness harness;
  harness.AddDevice(1, 1);
  // Protocol 2 is neither Static IP (0) nor DHCP (1). The first device is on 1, so the box goes to
  // 1 with the first click and has to stay there after the second.
  harness.AddDevice(2, 2);
  harness.Open();
  harness.ClickRow(0);

  harness.ClickRow(1);

  QCOMPARE(Protocol(harness), 1);
  QVERIFY(!EntriesEnabled(harness));
  QVERIFY(harness.Find<QLabel>("ipStatusField")->text().isEmpty());
  // The description proves that the second device's details did arrive, so the empty status comes
  // from its protocol and not from a failed query.
  QCOMPARE(harness.Find<QLabel>("descriptionField")->text(), QStringLiteral("Shelf 2"));
}

void PanelsTest::shouldQueryOnTheUsersSelectionOnly_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<int>("queries");
  QTest::addColumn<int>("selectedRow");
  QTest::addColumn<int>("selectionEvents");
  QTest::newRow("a click") << "click" << 1 << 2 << 1;
  // Starting from row 0, the first Down selects row 1 and the second row 2: two selection signals,
  // two queries.
  QTest::newRow("arrow keys, one query per row") << "arrows" << 2 << 2 << 2;
  QTest::newRow("the program's selection") << "program" << 0 << 2 << 0;
  QTest::newRow("rows deleted by a refresh") << "refresh" << 0 << -1 << 0;
}

void PanelsTest::shouldQueryOnTheUsersSelectionOnly() {
  QFETCH(QString, how);
  QFETCH(int, queries);
  QFETCH(int, selectedRow);
  QFETCH(int, selectionEvents);
  WindowHarness harness;
  for (int n = 1; n <= 3; ++n) harness.AddDevice(n);
  CDeviceToolDlg& window = harness.Open();
  auto* list = harness.Find<QListWidget>("deviceList");
  // The spy listens before the program selects its row, so that selection is counted too. In the
  // arrow case a signal from it would make 3 events where 2 are expected.
  const QSignalSpy selectionChanges(list, &QListWidget::itemSelectionChanged);
  if (how != "click") {
    window.SelectDeviceRow(how == "program" ? 2 : 0);
  }
  const int before = harness.RequestsSent(16);

  if (how == "click") harness.ClickRow(2);
  if (how == "arrows") {
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
  }
  if (how == "refresh") QTest::mouseClick(harness.Find("refreshListButton"), Qt::LeftButton);

  QCOMPARE(harness.RequestsSent(16) - before, queries);
  QCOMPARE(window.SelectedDeviceRow(), selectedRow);
  QCOMPARE(selectionChanges.count(), selectionEvents);
  // Byte 11 of the request is the last byte of the device's MAC, which for numbered devices is the
  // number itself. Row 2 is device 3.
  if (queries > 0) QCOMPARE(harness.sockets.sent().back().bytes.at(11), std::uint8_t{3});
}

void PanelsTest::shouldNotLetTheUserEmptyTheSelection() {
  WindowHarness harness;
  harness.AddDevice(1);
  CDeviceToolDlg& window = harness.Open();
  harness.ClickRow(0);
  auto* list = harness.Find<QListWidget>("deviceList");
  const QRect row = list->visualItemRect(list->item(0));

  // Three ways in which a list may drop its selection: Ctrl+click on the selected row, a click on
  // the blank area below the rows, and Ctrl+Space on the current row.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
  // The list has a single row, so a point five row heights below its middle lies on no item.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center() + QPoint(0, 5 * row.height()));
  QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);

  QCOMPARE(window.SelectedDeviceRow(), 0);
  // The one request is from the first click: none of the three attempts may query the device
  // again.
  QCOMPARE(harness.RequestsSent(16), 1);
}

void PanelsTest::shouldSelectFromTheFirstRowWhenTabbedInto_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<int>("tab");
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<QList<int>>("queried");  // the devices queried, in order
  QTest::newRow("Tab, Down") << "quitButton" << int(Qt::Key_Tab) << QList<int>{Qt::Key_Down}
                             << QList<int>{1};
  // Up counts as much as Down: with nothing selected, the first arrow key selects the first row
  // whatever its direction. A list that merely moved on from a current but unselected first row
  // would query device 2 on Down.
  QTest::newRow("Tab, Up") << "quitButton" << int(Qt::Key_Tab) << QList<int>{Qt::Key_Up}
                           << QList<int>{1};
  QTest::newRow("Tab, Down, Down") << "quitButton" << int(Qt::Key_Tab)
                                   << QList<int>{Qt::Key_Down, Qt::Key_Down} << QList<int>{1, 2};
  QTest::newRow("Shift+Tab, Down") << "protocolCombo" << int(Qt::Key_Backtab)
                                   << QList<int>{Qt::Key_Down} << QList<int>{1};
  // End jumps straight to the last row, so only device 3 is queried and none of the rows passed
  // over.
  QTest::newRow("Tab, End") << "quitButton" << int(Qt::Key_Tab) << QList<int>{Qt::Key_End}
                            << QList<int>{3};
}

void PanelsTest::shouldSelectFromTheFirstRowWhenTabbedInto() {
  QFETCH(QString, from);
  QFETCH(int, tab);
  QFETCH(QList<int>, keys);
  QFETCH(QList<int>, queried);
  WindowHarness harness;
  for (int n = 1; n <= 3; ++n) harness.AddDevice(n);
  CDeviceToolDlg& window = harness.Open();
  QWidget* start = harness.Find(from.toLatin1().constData());
  start->setFocus();
  QTest::keyClick(start, Qt::Key(tab));
  auto* list = harness.Find<QListWidget>("deviceList");
  QCOMPARE(QApplication::focusWidget(), list);
  // Tabbing into the list only moves the focus. No device is selected until a further key is
  // pressed.
  QCOMPARE(window.SelectedDeviceRow(), -1);

  for (int key : keys) QTest::keyClick(list, Qt::Key(key));

  // The whole history of requests is searched, not only what followed the keys, so a query sent by
  // tabbing in would show up as an extra number.
  QList<int> asked;
  for (const auto& sent : harness.sockets.sent()) {
    if (sent.bytes.at(0) == 16) asked << sent.bytes.at(11);
  }
  QCOMPARE(asked, queried);
  // Device numbers start at 1 and rows at 0: after End the last device queried is 3 and the
  // selected row 2.
  QCOMPARE(window.SelectedDeviceRow(), queried.back() - 1);
}

void PanelsTest::shouldShowDeviceTextsAsPlainText() {
  WindowHarness harness;
  auto device = WindowHarness::NumberedDevice(1);
  device.announcement = veltrane::fakes::Announcement(device.mac, "<b>Bold</b>", "10.0.0.1");
  device.replies[16] = veltrane::fakes::SystemInfoReply(device.mac, "V1.0", "<b>Bold</b>",
                                                          "<i>shelf</i> &amp; <a href=x>y</a>");
  harness.devices.Add(device);
  harness.Open();

  harness.ClickRow(0);

  QCOMPARE(harness.Find<QListWidget>("deviceList")->item(0)->text(), QStringLiteral("<b>Bold</b>"));
  auto* description = harness.Find<QLabel>("descriptionField");
  QCOMPARE(description->text(), QStringLiteral("<i>shelf</i> &amp; <a href=x>y</a>"));
  for (const char* field : kFields) {
    QCOMPARE(harness.Find<QLabel>(field)->textFormat(), Qt::PlainText);
    // Selectable for copying, but neither editable nor a link that could be followed.
    QCOMPARE(harness.Find<QLabel>(field)->textInteractionFlags(),
             Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
}

void PanelsTest::shouldPaintBeforeRepaintNowReturns() {
  using namespace std::chrono_literals;
  WindowHarness harness;
  CDeviceToolDlg& window = harness.Open();
  auto* list = harness.Find<QListWidget>("deviceList");
  harness.sockets.Pause(veltrane::kNoSocket, 1s);  // long past the first discovery's repaints
  QTest::qWait(0);  // the newly shown window's first paint
  // The rows are drawn on the list's viewport, so the paint events arrive there and not at the
  // list itself. The counter starts after the first paint, which would otherwise be counted.
  PaintCounter paints(list->viewport());
  QList<int> painted;

  // Appending a row only schedules a paint, so the count is still 0 here. RepaintNow has to bring
  // it to 1 without a return to the event loop.
  window.AppendDeviceRow("Device-1");
  painted << paints.count;
  window.RepaintNow();
  painted << paints.count;
  // A row within the same frame waits for the next one.
  window.AppendDeviceRow("Device-2");
  window.RepaintNow();
  painted << paints.count;
  // Longer than one frame, so the next RepaintNow may paint again and shows the row held back
  // before: the count goes from 1 to 2.
  harness.sockets.Pause(veltrane::kNoSocket, 40ms);
  window.RepaintNow();
  painted << paints.count;

  QCOMPARE(painted, (QList<int>{0, 1, 1, 2}));
  // The second row sits directly below the first. QRect's bottom is the last pixel row inside the
  // rectangle, hence the 1: a row of height 20 at 0 ends at 19, and the next starts at 20.
  QCOMPARE(list->visualItemRect(list->item(1)).top(), list->visualItemRect(list->item(0)).bottom() + 1);
}

void PanelsTest::shouldLeaveARefreshsRowsToItsWaitsUnlessAFrameWentUnpainted_data() {
  QTest::addColumn<QList<int>>("answersAtMs");
  QTest::addColumn<int>("paints");
  // Painted where the wait runs the window's events (the waiting layer's; the fake layer
  // here runs none), or once the refresh is over.
  QTest::addRow("a burst within a frame of the request") << QList<int>{1, 1, 2} << 0;
  QTest::addRow("a lone answer long after the request") << QList<int>{500} << 1;
  // Nothing painted for a frame: the repaint asked for after a row paints.
  QTest::addRow("answers a frame apart and more") << QList<int>{1, 20, 41, 60, 90} << 2;
}

// The paints of the list during a refresh of the shown window, the only ones RepaintNow makes
// on a layer whose waits run no events.
void PanelsTest::shouldLeaveARefreshsRowsToItsWaitsUnlessAFrameWentUnpainted() {
  using namespace std::chrono_literals;
  QFETCH(QList<int>, answersAtMs);
  QFETCH(int, paints);
  WindowHarness harness;
  for (int n = 1; n <= answersAtMs.size(); ++n) {
    harness.AddDevice(n).delay = std::chrono::milliseconds(answersAtMs[n - 1]);
  }
  harness.Open();
  auto* list = harness.Find<QListWidget>("deviceList");
  QTest::qWait(0);  // the newly shown window's first paint
  PaintCounter painted(list->viewport());

  QTest::mouseClick(harness.Find("refreshListButton"), Qt::LeftButton);

  QCOMPARE(list->count(), answersAtMs.size());
  QCOMPARE(painted.count, paints);
}

// However long the burst, its rows go into the list in one addition where the window's events
// run (here, the fake layer's waits running none, once the refresh is over), not a few hundred
// at a time between two replies.
void PanelsTest::shouldAddTheRowsOfABurstTogether() {
  constexpr int kBurst = 600;
  WindowHarness harness;
  for (int n = 1; n <= kBurst; ++n) harness.AddDevice(n);  // each answers 5 ms after the request
  harness.Open();
  auto* list = harness.Find<QListWidget>("deviceList");
  QList<int> added;
  QObject::connect(list->model(), &QAbstractItemModel::rowsInserted,
                   [&](const QModelIndex&, int first, int last) { added << last - first + 1; });

  QTest::mouseClick(harness.Find("refreshListButton"), Qt::LeftButton);

  QCOMPARE(added, QList<int>{kBurst});
}

QTEST_MAIN(PanelsTest)
#include "panels_test.moc"
