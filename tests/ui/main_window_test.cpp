// SPDX-License-Identifier: MIT
// The main window as a whole: its state after start-up, layout 102's places, tab order, and
// the ways it ends.
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "tests/ui/window_harness.h"

using veltrane::fakes::WindowHarness;
using veltrane::ui::CDeviceToolDlg;

namespace {

// Layout 102's dialog units in pixels of the window's font, worked out here by hand: a
// quarter of the average width of the 52 letters across, an eighth of the height down.
QRect DialogUnitsToPixels(const QFont& font, QRect units) {
  const QFontMetrics metrics(font);
  // The average is rounded to whole pixels before any unit is multiplied by it, so the rounding
  // here carries over into every horizontal measure.
  const int width = qRound(metrics.horizontalAdvance(
                               QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                           52.0);
  const int height = metrics.height();
  // The product is divided as a floating-point number and rounded once: with an average width of 7
  // pixels, 59 units are 413 / 4 = 103.25, so 103 pixels.
  const auto across = [&](int u) { return qRound(u * width / 4.0); };
  const auto down = [&](int u) { return qRound(u * height / 8.0); };
  return {across(units.x()), down(units.y()), across(units.width()), down(units.height())};
}

// The lowest row of window pixels, in window coordinates, where `label` draws dark text.
int TextBottom(const QImage& window, const QLabel& label) {
  // pos() is relative to the label's parent, so the result is in window coordinates only for a
  // label that is a direct child of the window.
  const QRect area = label.contentsRect().translated(label.pos());
  // Goes from the bottom up, so the first dark pixel met is in the lowest inked row and the search
  // can stop there.
  for (int y = area.bottom(); y >= area.top(); --y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (qGray(window.pixel(x, y)) < 128) return y;
    }
  }
  // No dark pixel at all. Callers have to rule this out, or two blank labels would seem to share a
  // baseline.
  return -1;
}

// Notes the name of the focused widget before each key press, so the list begins with `start` and
// the effect of the last press is not recorded. The window has to be active for focusWidget() to
// have an answer.
QStringList FocusChainFrom(QWidget* start, qsizetype steps, Qt::Key key) {
  QStringList names;
  start->setFocus();
  for (qsizetype i = 0; i < steps; ++i) {
    names << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), key);
  }
  return names;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldOpenInTheStateAfterAnEmptyDiscovery();
  void shouldListTheFirstDiscoveryBeforeItIsShown();
  void shouldBeAFixedWindowTitledVeltraneWithoutMaximise();
  void shouldPlaceEachControlAsTheLayoutSays_data();
  void shouldPlaceEachControlAsTheLayoutSays();
  void shouldSetEachValueOnItsCaptionsBaseline_data();
  void shouldSetEachValueOnItsCaptionsBaseline();
  void shouldTabThroughTheTabStopsInLayoutOrder_data();
  void shouldTabThroughTheTabStopsInLayoutOrder();
  void shouldEnd_data();
  void shouldEnd();
  void shouldCloseOnlyAfterTheOperationRunning();
  void shouldShowABusyCursorOnlyWhileAnOperationWaits();
};

void MainWindowTest::shouldOpenInTheStateAfterAnEmptyDiscovery() {
  WindowHarness harness;
  harness.Open();

  // One discovery has been sent by the time the window is open; a second one at start-up would
  // fail here.
  QCOMPARE(harness.RequestsSent(0), 1);
  QCOMPARE(harness.Find<QListWidget>("deviceList")->count(), 0);
  for (const char* button : {"refreshListButton", "aboutButton", "quitButton"}) {
    // The name goes along as the message, because a failure inside a loop would otherwise not tell
    // which control it was.
    QVERIFY2(harness.Find(button)->isEnabled(), button);
  }
  for (const char* button : {"accessViaWebButton", "applyButton"}) {
    QVERIFY2(!harness.Find(button)->isEnabled(), button);
  }
  for (const char* field : {"firmwareVersionField", "descriptionField", "macAddressField",
                            "ipAddressField", "ipStatusField"}) {
    QVERIFY2(harness.Find<QLabel>(field)->text().isEmpty(), field);
  }
  for (const char* entry : {"ipAddressEntry", "subnetMaskEntry", "gatewayEntry",
                            "primaryDnsEntry", "secondaryDnsEntry"}) {
    QVERIFY2(harness.Find<QLineEdit>(entry)->text().isEmpty(), entry);
    QVERIFY2(harness.Find(entry)->isEnabled(), entry);
  }
  auto* protocol = harness.Find<QComboBox>("protocolCombo");
  // Both protocols are on offer but neither is chosen, as there is no device whose setting could
  // be shown.
  QCOMPARE(protocol->currentIndex(), -1);
  QCOMPARE(protocol->count(), 2);
  QCOMPARE(protocol->itemText(0), QStringLiteral("Static IP"));
  QCOMPARE(protocol->itemText(1), QStringLiteral("DHCP"));
  QCOMPARE(QApplication::focusWidget(), harness.Find("refreshListButton"));
}

void MainWindowTest::shouldListTheFirstDiscoveryBeforeItIsShown() {
  WindowHarness harness;
  for (int n : {3, 1, 2}) harness.AddDevice(n);
  // One reply comes 30 ms late. The discovery has to wait for it, since all three devices are
  // expected in the list.
  harness.devices.devices()[0].delay = std::chrono::milliseconds(30);

  // Build() and not Open(): the list must already be filled while the window is still hidden.
  harness.Build();

  QVERIFY(!harness.window->isVisible());
  auto* list = harness.Find<QListWidget>("deviceList");
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  // The devices were added as 3, 1, 2, so the rows do not simply follow the order of adding.
  QCOMPARE(rows, (QStringList{"Device-1", "Device-2", "Device-3"}));
  QVERIFY(list->selectedItems().isEmpty());
}

void MainWindowTest::shouldBeAFixedWindowTitledVeltraneWithoutMaximise() {
  WindowHarness harness;
  CDeviceToolDlg& window = harness.Open();

  QCOMPARE(window.windowTitle(), QStringLiteral("Veltrane"));
  const QSize size = DialogUnitsToPixels(window.font(), {0, 0, 437, 320}).size();
  QCOMPARE(window.size(), size);
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  QCOMPARE(window.minimumSize(), size);
  QCOMPARE(window.maximumSize(), size);
  const Qt::WindowFlags flags = window.windowFlags();
  QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  QCOMPARE(window.font().pointSize(), 9);
  const QList<QSize> iconSizes = window.windowIcon().availableSizes();
  QVERIFY(iconSizes.contains(QSize(16, 16)));
  QVERIFY(iconSizes.contains(QSize(32, 32)));
  QVERIFY(!window.isSizeGripEnabled());
  const QPoint offCentre =
      window.frameGeometry().center() - window.screen()->availableGeometry().center();
  // Sizes with an odd pixel cannot be centred exactly, so a distance of one pixel is allowed,
  // summed over both axes. The frame counts as part of the window here.
  QVERIFY2(offCentre.manhattanLength() <= 1, "centred in the screen's work area");
}

void MainWindowTest::shouldPlaceEachControlAsTheLayoutSays_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QRect>("units");
  // The rectangles are x, y, width and height in dialog units, not pixels; the test converts them
  // with the window's own font.
  QTest::newRow("Refresh list") << "refreshListButton" << QRect(12, 285, 59, 15);
  QTest::newRow("Access via web") << "accessViaWebButton" << QRect(96, 285, 59, 15);
  QTest::newRow("Apply") << "applyButton" << QRect(185, 285, 59, 15);
  QTest::newRow("About") << "aboutButton" << QRect(275, 285, 59, 15);
  QTest::newRow("Quit") << "quitButton" << QRect(366, 285, 59, 15);
  QTest::newRow("device list") << "deviceList" << QRect(17, 23, 101, 227);
  QTest::newRow("firmware version") << "firmwareVersionField" << QRect(212, 29, 211, 11);
  QTest::newRow("description") << "descriptionField" << QRect(212, 46, 211, 11);
  QTest::newRow("MAC address") << "macAddressField" << QRect(212, 64, 211, 11);
  QTest::newRow("IP address") << "ipAddressField" << QRect(212, 82, 211, 11);
  QTest::newRow("IP status") << "ipStatusField" << QRect(212, 100, 211, 11);
  QTest::newRow("IP address entry") << "ipAddressEntry" << QRect(218, 161, 83, 12);
  QTest::newRow("subnet mask") << "subnetMaskEntry" << QRect(218, 181, 83, 12);
  QTest::newRow("gateway") << "gatewayEntry" << QRect(218, 201, 83, 12);
  QTest::newRow("primary DNS") << "primaryDnsEntry" << QRect(218, 221, 83, 12);
  // The entries are 20 units apart down to here, but this last step is 21, from 221 to 242.
  QTest::newRow("secondary DNS") << "secondaryDnsEntry" << QRect(218, 242, 83, 12);
}

void MainWindowTest::shouldPlaceEachControlAsTheLayoutSays() {
  QFETCH(QString, control);
  QFETCH(QRect, units);
  WindowHarness harness;
  // The places are fixed once the window is built, so it need not be shown.
  harness.Build();

  QWidget* widget = harness.Find(control.toLatin1().constData());
  QVERIFY(widget != nullptr);
  QCOMPARE(widget->geometry(), DialogUnitsToPixels(harness.window->font(), units));
}

void MainWindowTest::shouldSetEachValueOnItsCaptionsBaseline_data() {
  QTest::addColumn<QString>("field");
  for (const char* field : {"firmwareVersionField", "descriptionField", "macAddressField",
                            "ipAddressField", "ipStatusField"}) {
    QTest::newRow(field) << field;
  }
}

void MainWindowTest::shouldSetEachValueOnItsCaptionsBaseline() {
  QFETCH(QString, field);
  WindowHarness harness;
  harness.Open();
  auto* value = harness.Find<QLabel>(field.toLatin1().constData());
  QLabel* caption = nullptr;
  for (QLabel* label : harness.window->findChildren<QLabel*>()) {
    // The caption is found through its buddy, which also proves that each value has a caption tied
    // to it.
    if (label->buddy() == value) caption = label;
  }
  QVERIFY(caption != nullptr);
  // Letters without descenders end on the baseline, so the lowest inked row is the baseline.
  caption->setText(QStringLiteral("HIH"));
  value->setText(QStringLiteral("HIH"));

  const QImage window = harness.window->grab().toImage();

  const int captionBaseline = TextBottom(window, *caption);
  // Without this, two labels with no ink would both give -1 and compare as equal.
  QVERIFY(captionBaseline >= 0);
  QCOMPARE(TextBottom(window, *value), captionBaseline);
}

void MainWindowTest::shouldTabThroughTheTabStopsInLayoutOrder_data() {
  QTest::addColumn<bool>("deviceShown");
  QTest::addColumn<Qt::Key>("key");
  QTest::addColumn<QStringList>("order");
  // The first button stands at the end again, so twelve tab stops make thirteen names and the last
  // one proves that the focus wraps round.
  const QStringList all{"refreshListButton", "accessViaWebButton", "applyButton", "aboutButton",
                        "quitButton", "deviceList", "protocolCombo", "ipAddressEntry",
                        "subnetMaskEntry", "gatewayEntry", "primaryDnsEntry", "secondaryDnsEntry",
                        "refreshListButton"};
  // A disabled button takes no focus, so these two drop out of the chain until a device is shown.
  QStringList withoutWebAndApply = all;
  withoutWebAndApply.removeAll("accessViaWebButton");
  withoutWebAndApply.removeAll("applyButton");
  // The list begins and ends with the same button, so its reverse can start from that button too.
  QStringList backwards(all.rbegin(), all.rend());

  QTest::newRow("after start-up, past the disabled buttons")
      << false << Qt::Key_Tab << withoutWebAndApply;
  QTest::newRow("with a device shown") << true << Qt::Key_Tab << all;
  QTest::newRow("Shift+Tab goes back") << true << Qt::Key_Backtab << backwards;
}

void MainWindowTest::shouldTabThroughTheTabStopsInLayoutOrder() {
  QFETCH(bool, deviceShown);
  QFETCH(Qt::Key, key);
  QFETCH(QStringList, order);
  WindowHarness harness;
  harness.AddDevice(1);
  harness.Open();
  // Showing the device's details enables the two buttons that the shorter order leaves out.
  if (deviceShown) harness.ClickRow(0);

  // The number of steps comes from the expected order, so a longer or shorter row needs no other
  // change.
  QCOMPARE(FocusChainFrom(harness.Find("refreshListButton"), order.size(), key), order);
}

void MainWindowTest::shouldEnd_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<int>("key");  // 0: click the focused control instead
  QTest::addColumn<int>("result");
  // The result tells the two ways out apart: the Quit button accepts the dialog, while Esc rejects
  // it from wherever the focus is.
  QTest::newRow("Quit clicked") << "quitButton" << 0 << int(QDialog::Accepted);
  QTest::newRow("Space on Quit") << "quitButton" << int(Qt::Key_Space) << int(QDialog::Accepted);
  QTest::newRow("Esc on a button") << "aboutButton" << int(Qt::Key_Escape) << int(QDialog::Rejected);
  QTest::newRow("Esc in the device list") << "deviceList" << int(Qt::Key_Escape) << int(QDialog::Rejected);
  QTest::newRow("Esc in an address entry") << "gatewayEntry" << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void MainWindowTest::shouldEnd() {
  QFETCH(QString, focus);
  QFETCH(int, key);
  QFETCH(int, result);
  WindowHarness harness;
  harness.Open();
  QWidget* control = harness.Find(focus.toLatin1().constData());
  // Esc is sent to this control and not to the window, so the row also shows that the control lets
  // the key through to the dialog.
  control->setFocus();

  if (key == 0) {
    QTest::mouseClick(control, Qt::LeftButton);
  } else {
    QTest::keyClick(control, Qt::Key(key));
  }

  QVERIFY(!harness.window->isVisible());
  QCOMPARE(harness.window->result(), result);
}

void MainWindowTest::shouldCloseOnlyAfterTheOperationRunning() {
  WindowHarness harness;
  harness.AddDevice(1);
  harness.Open();
  bool openWhileRunning = false;
  // Runs while a request is under way, which is the only moment at which the window can be asked
  // to close in the middle of an operation.
  harness.OnEachRequest([&](const auto&) {
    harness.window->close();  // the close box, while the details query waits
    // Once true it stays true, so a later request cannot wipe out what an earlier one saw.
    openWhileRunning = openWhileRunning || harness.window->isVisible();
  });

  harness.ClickRow(0);

  QVERIFY(openWhileRunning);
  QCOMPARE(harness.RequestsSent(18), 1);  // the query went on to its end
  // The close asked for earlier was put off, not dropped: it takes effect once the query has
  // ended, without a second request.
  QVERIFY(!harness.window->isVisible());
  QCOMPARE(harness.window->result(), int(QDialog::Rejected));
}

void MainWindowTest::shouldShowABusyCursorOnlyWhileAnOperationWaits() {
  WindowHarness harness;
  harness.AddDevice(1);
  harness.Open();
  QList<Qt::CursorShape> whileWaiting;
  harness.OnEachRequest([&](const auto&) {
    // Without an override cursor the pointer is noted as an arrow, so a request sent without the
    // busy cursor shows up in the comparison below.
    whileWaiting << (QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape()
                                                       : Qt::ArrowCursor);
  });

  harness.ClickRow(0);

  // One click on a row sends two requests, and the busy cursor has to be there during both.
  QCOMPARE(whileWaiting, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor}));
  // Override cursors are stacked, so a null pointer here means that each one set was also taken
  // back.
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
