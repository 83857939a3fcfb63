// SPDX-License-Identifier: MIT
// What the user can copy out of the window: a device row's context menu (its items, their
// order and what each copies), Ctrl+C in the device list, and the information fields' values,
// selected with the mouse or the keys.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include "tests/ui/modal_answerer.h"
#include "tests/ui/opened_urls.h"
#include "tests/ui/window_harness.h"

using veltrane::fakes::ModalAnswerer;
using veltrane::fakes::OpenedUrls;
using veltrane::fakes::WindowHarness;

namespace {

// Drives a whole window over fake devices and reads the outcome from two places: the clipboard,
// and the texts of the context menu that came up. OpenWithDevices numbers the devices from 1 and
// leaves the word "before" on the clipboard, so a test can tell a copy from no copy. A
// ModalAnswerer has to exist before the click or key that opens a menu, because its callback gets
// the open menu and either dismisses it or lets Choose pick an item. The field tests need no
// answerer: they select a label's text and press Ctrl+C.
const QString kSeparator = QStringLiteral("---");

// A menu's items as the user sees them: a separator as "---", a disabled item in brackets.
QStringList ItemsOf(const QMenu& menu) {
  QStringList items;
  for (const QAction* action : menu.actions()) {
    // Asked first, so that a separator shows up as a mark of its own in the compared list whatever
    // its text and enabled state are.
    if (action->isSeparator()) {
      items << kSeparator;
    } else {
      // An enabled item gives "Copy name", a disabled one "[Copy name]", so one comparison of
      // lists checks text, order and state together.
      items << (action->isEnabled() ? action->text() : QLatin1Char('[') + action->text() + QLatin1Char(']'));
    }
  }
  return items;
}

// The menu of a device row with every item enabled.
const QStringList kDeviceMenu{"Copy name",        "Copy IP address", "Copy MAC address",
                              "Copy web address", "Copy all devices", kSeparator,
                              "Save list as…",    "Save list with details as…", kSeparator,
                              "Device table…",    kSeparator,         "About Pellion"};

// Picks the item with this text as the user does: a click on it, or Down to it and Enter.
void Choose(QMenu& menu, const QString& text, bool byKeys) {
  // Held in one local list, since actions() returns a new list at each call and the iterators
  // below must all belong to the same one.
  const QList<QAction*> actions = menu.actions();
  const auto chosen = std::find_if(actions.begin(), actions.end(),
                                   [&](const QAction* action) { return action->text() == text; });
  // On failure this returns from Choose alone, before the end iterator could be dereferenced; the
  // running test is marked as failed all the same.
  QVERIFY2(chosen != actions.end(), qPrintable(text));
  if (!byKeys) {
    // actionGeometry() is in the menu's own coordinates, which is what mouseClick() expects.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(*chosen).center());
    return;
  }
  // Down from no active item reaches the first enabled one, and separators are passed over.
  for (auto action = actions.begin(); action <= chosen; ++action) {
    // One Down for each item up to and including the chosen one: "Copy name" takes one press,
    // "Copy all devices" five. Disabled items are counted too, so this suits a menu whose items
    // are all enabled, as in kDeviceMenu.
    if (!(*action)->isSeparator()) QTest::keyClick(&menu, Qt::Key_Down);
  }
  QTest::keyClick(&menu, Qt::Key_Return);
}

// Reads the ordinary clipboard, text()'s default mode, and not the separate selection that X11
// fills as soon as text is marked with the mouse. Marking a field's text therefore does not count
// as copying it.
QString Clipboard() { return QGuiApplication::clipboard()->text(); }

// The devices answer on the fake's interface, which the workstation names eth0.
void OpenWithDevices(WindowHarness& harness, int count) {
  harness.sockets.interfaces = {{.index = veltrane::fakes::FakeSocketLayer::kDefaultInterface, .name = "eth0"}};
  for (int n = 1; n <= count; ++n) harness.AddDevice(n);
  harness.Open();
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
}

}  // namespace

class DeviceMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldOfferTheDevicesItemsInOrderOnItsRow();
  void shouldOfferOnlyTheAboutItemElsewhere_data();
  void shouldOfferOnlyTheAboutItemElsewhere();
  void shouldDisableAnItemWithNothingToCopy();
  void shouldCopyWhatTheItemNames_data();
  void shouldCopyWhatTheItemNames();
  void shouldOpenOnTheSelectedRowFromTheKeyboard();
  void shouldLeaveTheSelectionAndTheWireAlone_data();
  void shouldLeaveTheSelectionAndTheWireAlone();
  void shouldKeepTheKeyboardOnTheSelectedRow();
  void shouldCopyTheSelectedDeviceOnCtrlC();
  void shouldCopyNothingOnCtrlCWithoutASelection();
  void shouldCopyAFieldsValueSelected_data();
  void shouldCopyAFieldsValueSelected();
  void shouldKeepTheFieldsReadOnly();
  void shouldLeaveTheCaptionsUnselectable();
};

// The items are copied out inside the callback, while the menu is open, so the comparisons after
// RightClickRow do not touch the menu itself.
void DeviceMenuTest::shouldOfferTheDevicesItemsInOrderOnItsRow() {
  WindowHarness harness;
  OpenWithDevices(harness, 3);
  QStringList items;
  const ModalAnswerer answerer([&](QWidget& opened) {
    items = ItemsOf(static_cast<QMenu&>(opened));
    ModalAnswerer::Dismiss(opened);
  });

  harness.RightClickRow(1);

  // Exactly one entry: the click opened a menu, and nothing else came up before or after it.
  QCOMPARE(answerer.seen(), QStringList{"QMenu"});
  QCOMPARE(items, kDeviceMenu);
  QCOMPARE(Clipboard(), QStringLiteral("before"));  // dismissed: nothing copied
}

// Each row only names a place; the test turns the name into a widget and a point on it, since both
// exist only once the window is open.
void DeviceMenuTest::shouldOfferOnlyTheAboutItemElsewhere_data() {
  QTest::addColumn<QString>("place");
  QTest::newRow("the list beside the rows") << "list";
  QTest::newRow("an information field") << "field";
  QTest::newRow("the window's background") << "background";
  QTest::newRow("a button") << "button";
}

void DeviceMenuTest::shouldOfferOnlyTheAboutItemElsewhere() {
  QFETCH(QString, place);
  WindowHarness harness;
  OpenWithDevices(harness, 2);
  harness.ClickRow(0);  // the fields show the device's values
  QStringList items;
  const ModalAnswerer answerer([&](QWidget& opened) {
    items = ItemsOf(static_cast<QMenu&>(opened));
    ModalAnswerer::Dismiss(opened);
  });

  auto* list = harness.Find<QListWidget>("deviceList");
  // Ten pixels above the lower edge of the viewport, below the two rows, so the click hits the
  // list but no device.
  if (place == "list") harness.RightClick(*list->viewport(), {10, list->viewport()->height() - 10});
  if (place == "field") harness.RightClick(*harness.Find("ipAddressField"), {5, 5});
  if (place == "background") {
    // Eight pixels under the lower left corner of the IP status field, so that the window itself
    // is hit and not one of its fields.
    harness.RightClick(*harness.window, harness.Find("ipStatusField")->geometry().bottomLeft() + QPoint(0, 8));
  }
  if (place == "button") harness.RightClick(*harness.Find("aboutButton"), {5, 5});

  // The list starts out empty, so this also fails when no menu opened at all.
  QCOMPARE(items, QStringList{"About Pellion"});
}

void DeviceMenuTest::shouldDisableAnItemWithNothingToCopy() {
  WindowHarness harness;
  auto device = WindowHarness::NumberedDevice(1);
  // No name, and an address the window would not open as a web page; the details query's
  // replies say the same.
  device.announcement = veltrane::fakes::Announcement(device.mac, "", "nas.local");
  device.replies[16] = veltrane::fakes::SystemInfoReply(device.mac, "V1.0", "", "Shelf");
  device.replies[18] = veltrane::fakes::NetworkInfoReply(device.mac, 0, "nas.local", "", "", "", "");
  harness.devices.Add(device);
  harness.Open();
  QStringList items;
  const ModalAnswerer answerer([&](QWidget& opened) {
    items = ItemsOf(static_cast<QMenu&>(opened));
    ModalAnswerer::Dismiss(opened);
  });

  harness.RightClickRow(0);

  QStringList expected = kDeviceMenu;
  expected[0] = "[Copy name]";
  expected[3] = "[Copy web address]";
  QCOMPARE(items, expected);
}

// Five items, each chosen by a click and by the keys, make ten rows.
void DeviceMenuTest::shouldCopyWhatTheItemNames_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<bool>("byKeys");
  QTest::addColumn<QString>("copied");
  // The first four texts belong to the device of the clicked row. "Copy all devices" ignores which
  // row was clicked: it gives a header line and one line per device, with tabs between the columns
  // and a line feed after each line, the last included.
  const QList<std::pair<QString, QString>> items{
      {"Copy name", "Device-2"},
      {"Copy IP address", "10.0.0.2"},
      {"Copy MAC address", "02:00:00:00:00:02"},
      {"Copy web address", "http://10.0.0.2:80"},
      {"Copy all devices",
       "name\tIP\tMAC\tweb address\tinterfaces\n"
       "Device-1\t10.0.0.1\t02:00:00:00:00:01\thttp://10.0.0.1:80\teth0\n"
       "Device-2\t10.0.0.2\t02:00:00:00:00:02\thttp://10.0.0.2:80\teth0\n"
       "Device-3\t10.0.0.3\t02:00:00:00:00:03\thttp://10.0.0.3:80\teth0\n"},
  };
  for (const auto& [item, copied] : items) {
    // The values must follow the order of the columns added above: item, byKeys, copied.
    QTest::addRow("%s, clicked", qPrintable(item)) << item << false << copied;
    QTest::addRow("%s, by the keys", qPrintable(item)) << item << true << copied;
  }
}

void DeviceMenuTest::shouldCopyWhatTheItemNames() {
  QFETCH(QString, item);
  QFETCH(bool, byKeys);
  QFETCH(QString, copied);
  WindowHarness harness;
  OpenWithDevices(harness, 3);
  // Nothing is dismissed here: choosing the item is what closes the menu.
  const ModalAnswerer answerer([&](QWidget& opened) { Choose(static_cast<QMenu&>(opened), item, byKeys); });

  // The second of three rows, so a copy that took the first or the last device would give another
  // text.
  harness.RightClickRow(1);

  QCOMPARE(answerer.seen(), QStringList{"QMenu"});
  QCOMPARE(Clipboard(), copied);
}

// The last row is selected, so "Device-3" proves that the menu works on the selection and not on
// the first row.
void DeviceMenuTest::shouldOpenOnTheSelectedRowFromTheKeyboard() {
  WindowHarness harness;
  OpenWithDevices(harness, 3);
  harness.ClickRow(2);
  auto* list = harness.Find<QListWidget>("deviceList");
  QStringList items;
  const ModalAnswerer answerer([&](QWidget& opened) {
    items = ItemsOf(static_cast<QMenu&>(opened));
    Choose(static_cast<QMenu&>(opened), "Copy name", true);
  });

  // What the window system delivers to the focused widget for the Menu key or Shift+F10.
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, list->visualItemRect(list->item(2)).center(),
                            list->viewport()->mapToGlobal(list->visualItemRect(list->item(2)).center()));
  // The event below is sent straight to the list, past the usual delivery, so this confirms that
  // the list is the widget the key would have reached.
  QCOMPARE(QApplication::focusWidget(), list);
  QApplication::sendEvent(list, &menuKey);

  QCOMPARE(items, kDeviceMenu);
  QCOMPARE(Clipboard(), QStringLiteral("Device-3"));
}

void DeviceMenuTest::shouldLeaveTheSelectionAndTheWireAlone_data() {
  QTest::addColumn<int>("selected");  // by a click, before; -1: none. Device 3 does not answer it
  QTest::addColumn<int>("clicked");
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("copied");
  QTest::newRow("none selected, a silent device's name") << -1 << 2 << "Copy name" << "Device-3";
  QTest::newRow("another selected, a silent device's name") << 0 << 2 << "Copy name" << "Device-3";
  QTest::newRow("another selected, its IP address") << 0 << 1 << "Copy IP address" << "10.0.0.2";
  QTest::newRow("another selected, its MAC address") << 0 << 1 << "Copy MAC address" << "02:00:00:00:00:02";
  QTest::newRow("another selected, its web address") << 1 << 0 << "Copy web address" << "http://10.0.0.1:80";
  QTest::newRow("the selected row itself") << 1 << 1 << "Copy name" << "Device-2";
}

// The menu is about the row under the pointer, which the right button neither selects nor
// asks for its details: a device that does not answer them costs nothing.
void DeviceMenuTest::shouldLeaveTheSelectionAndTheWireAlone() {
  QFETCH(int, selected);
  QFETCH(int, clicked);
  QFETCH(QString, item);
  QFETCH(QString, copied);
  WindowHarness harness;
  harness.sockets.interfaces = {{.index = veltrane::fakes::FakeSocketLayer::kDefaultInterface, .name = "eth0"}};
  harness.AddDevice(1);
  harness.AddDevice(2);
  harness.AddDevice(3).replies.clear();  // answers discovery only
  harness.Open();
  if (selected >= 0) harness.ClickRow(selected);
  auto* list = harness.Find<QListWidget>("deviceList");
  const auto* ipAddress = harness.Find<QLabel>("ipAddressField");
  const QString shown = ipAddress->text();
  const bool webEnabled = harness.Find("accessViaWebButton")->isEnabled();
  const std::size_t sent = harness.sockets.sent().size();
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  // Anything but the menu (a time-out message) is only dismissed, and seen.
  const ModalAnswerer answerer([&](QWidget& opened) {
    if (auto* menu = qobject_cast<QMenu*>(&opened)) return Choose(*menu, item, false);
    ModalAnswerer::Dismiss(opened);
  });

  harness.RightClickRow(clicked);

  QCOMPARE(answerer.seen(), QStringList{"QMenu"});  // no time-out message after it
  QCOMPARE(Clipboard(), copied);
  QCOMPARE(harness.window->SelectedDeviceRow(), selected);
  QCOMPARE(list->selectedItems().size(), selected >= 0 ? 1 : 0);
  QCOMPARE(harness.sockets.sent().size(), sent);
  QCOMPARE(ipAddress->text(), shown);
  QCOMPARE(harness.Find("accessViaWebButton")->isEnabled(), webEnabled);
  QCOMPARE(list->count(), 3);
}

// After right clicks on another row, the Menu key and the arrow keys go on from the row the
// user selected; two right clicks are no double-click that opens a web page.
void DeviceMenuTest::shouldKeepTheKeyboardOnTheSelectedRow() {
  const OpenedUrls pages;
  WindowHarness harness;
  OpenWithDevices(harness, 3);
  harness.ClickRow(0);
  auto* list = harness.Find<QListWidget>("deviceList");
  QStringList items;
  bool copy = false;
  const ModalAnswerer answerer([&](QWidget& popup) {
    auto* menu = qobject_cast<QMenu*>(&popup);
    if (menu == nullptr || !copy) return ModalAnswerer::Dismiss(popup);
    items = ItemsOf(*menu);
    Choose(*menu, "Copy name", true);
  });
  const QPoint third = list->visualItemRect(list->item(2)).center();

  harness.MouseThroughWindow(QTest::MouseDClick, Qt::RightButton, *list->viewport(), third);
  QCOMPARE(harness.window->SelectedDeviceRow(), 0);
  QCOMPARE(pages.urls(), QStringList{});

  // The offscreen platform may leave no window active once the popups are gone; the user's
  // Menu key comes to the list of the active window.
  harness.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(harness.window.get()));
  list->setFocus();
  QCOMPARE(QApplication::focusWidget(), list);
  copy = true;
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, third, list->viewport()->mapToGlobal(third));
  QApplication::sendEvent(list, &menuKey);
  QCOMPARE(items, kDeviceMenu);
  QCOMPARE(Clipboard(), QStringLiteral("Device-1"));

  QTest::keyClick(list, Qt::Key_Down);
  QCOMPARE(harness.window->SelectedDeviceRow(), 1);
}

void DeviceMenuTest::shouldCopyTheSelectedDeviceOnCtrlC() {
  WindowHarness harness;
  OpenWithDevices(harness, 3);
  harness.ClickRow(1);
  auto* list = harness.Find<QListWidget>("deviceList");

  QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);

  // One device copied this way has four columns, with no header, no interfaces and no line feed at
  // the end, unlike a line of "Copy all devices".
  QCOMPARE(Clipboard(), QStringLiteral("Device-2\t10.0.0.2\t02:00:00:00:00:02\thttp://10.0.0.2:80"));
}

void DeviceMenuTest::shouldCopyNothingOnCtrlCWithoutASelection() {
  WindowHarness harness;
  OpenWithDevices(harness, 3);
  auto* list = harness.Find<QListWidget>("deviceList");
  // The list gets the focus but no row is clicked, so the key reaches it while nothing is
  // selected.
  list->setFocus();

  QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);

  QCOMPARE(Clipboard(), QStringLiteral("before"));
}

// Mouse and keys are spread over the fields; the values are those of the second device, hence
// "Shelf 2" and the addresses ending in 2.
void DeviceMenuTest::shouldCopyAFieldsValueSelected_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<bool>("byKeys");
  QTest::addColumn<QString>("value");
  QTest::newRow("description, by the mouse") << "descriptionField" << false << "Shelf 2";
  QTest::newRow("description, by the keys") << "descriptionField" << true << "Shelf 2";
  QTest::newRow("MAC address, by the mouse") << "macAddressField" << false << "02:00:00:00:00:02";
  QTest::newRow("firmware, by the keys") << "firmwareVersionField" << true << "V1.0";
  QTest::newRow("IP address, by the keys") << "ipAddressField" << true << "10.0.0.2";
  QTest::newRow("IP status, by the mouse") << "ipStatusField" << false << "Static ip";
}

void DeviceMenuTest::shouldCopyAFieldsValueSelected() {
  QFETCH(QString, field);
  QFETCH(bool, byKeys);
  QFETCH(QString, value);
  WindowHarness harness;
  OpenWithDevices(harness, 2);
  harness.ClickRow(1);
  auto* label = harness.Find<QLabel>(field.toLatin1().constData());
  // Checked before selecting, so that a field with the wrong value is not mistaken for a failed
  // selection.
  QCOMPARE(label->text(), value);
  const QRect text = label->contentsRect();
  // Two pixels inside the left edge at mid height: on the label, at or before the middle of the
  // first character, so that a drag from here takes in the whole value.
  const QPoint start(text.left() + 2, text.center().y());

  if (byKeys) {
    QTest::mouseClick(label, Qt::LeftButton, {}, start);  // a click gives it the focus
    QCOMPARE(QApplication::focusWidget(), label);
    // Home puts the cursor before the first character wherever the click left it, and Shift+End
    // extends the selection from there to the end.
    QTest::keyClick(label, Qt::Key_Home);
    QTest::keyClick(label, Qt::Key_End, Qt::ShiftModifier);
  } else {
    QTest::mousePress(label, Qt::LeftButton, {}, start);
    // The drag ends near the right edge of the label, not at the end of the text, since a point
    // past the last character selects up to it.
    QTest::mouseMove(label, QPoint(text.right() - 2, text.center().y()));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(text.right() - 2, text.center().y()));
  }
  // Separates a selection that went wrong from a copy that went wrong.
  QCOMPARE(label->selectedText(), value);
  QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);

  QCOMPARE(Clipboard(), value);
}

// The click first gives the field the focus and a cursor, the state in which an editable field
// would take the typing, the Backspace and the paste that follow.
void DeviceMenuTest::shouldKeepTheFieldsReadOnly() {
  WindowHarness harness;
  OpenWithDevices(harness, 1);
  harness.ClickRow(0);
  auto* label = harness.Find<QLabel>("descriptionField");
  QTest::mouseClick(label, Qt::LeftButton, {}, label->contentsRect().center());

  QTest::keyClicks(label, "xyz");
  QTest::keyClick(label, Qt::Key_Backspace);
  QTest::keyClick(label, Qt::Key_V, Qt::ControlModifier);  // "before" is on the clipboard

  QCOMPARE(label->text(), QStringLiteral("Shelf 1"));
}

void DeviceMenuTest::shouldLeaveTheCaptionsUnselectable() {
  WindowHarness harness;
  OpenWithDevices(harness, 1);
  harness.ClickRow(0);
  QLabel* caption = nullptr;
  // The caption is looked up by the text it shows; the check after the loop stops the test if no
  // label has it.
  for (QLabel* label : harness.window->findChildren<QLabel*>()) {
    if (label->text() == QStringLiteral("Description:")) caption = label;
  }
  QVERIFY(caption != nullptr);
  const int middle = caption->height() / 2;

  // The same drag that selects a field's value, from one end of the caption to the other, but sent
  // by way of the window instead of directly to the label.
  harness.MouseThroughWindow(QTest::MousePress, Qt::LeftButton, *caption, {1, middle});
  harness.MouseThroughWindow(QTest::MouseMove, Qt::LeftButton, *caption, {caption->width() - 2, middle});
  harness.MouseThroughWindow(QTest::MouseRelease, Qt::LeftButton, *caption, {caption->width() - 2, middle});

  QVERIFY(!caption->hasSelectedText());
  // A label that can be selected with the keys would take the focus on the press, so both signs
  // are checked.
  QVERIFY(QApplication::focusWidget() != caption);
}

QTEST_MAIN(DeviceMenuTest)
#include "device_menu_test.moc"
