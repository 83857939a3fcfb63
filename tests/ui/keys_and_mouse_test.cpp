// SPDX-License-Identifier: MIT
// The keys and the double-click that stand for buttons: F5 for "Refresh list", Ctrl+Q for
// "Quit", a double-click on a shown device for "Access via web". Each presses the button, so
// the button's own rules hold.
#include <QListWidget>
#include <QTest>

#include <optional>

#include "tests/ui/modal_answerer.h"
#include "tests/ui/opened_urls.h"
#include "tests/ui/window_harness.h"

using veltrane::ControlId;
using veltrane::fakes::ModalAnswerer;
using veltrane::fakes::OpenedUrls;
using veltrane::fakes::WindowHarness;

class KeysAndMouseTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void shouldRefreshTheListOnF5_data();
  void shouldRefreshTheListOnF5();
  void shouldDoNothingOnF5WhileRefreshListIsDisabled();
  void shouldQuitOnCtrlQ_data();
  void shouldQuitOnCtrlQ();
  void shouldOpenAShownDevicesPageOnADoubleClick();
  void shouldOpenNothingOnADoubleClickThatShowsNoDetails_data();
  void shouldOpenNothingOnADoubleClickThatShowsNoDetails();

 private:
  std::optional<OpenedUrls> opened_;
};

void KeysAndMouseTest::init() { opened_.emplace(); }

void KeysAndMouseTest::cleanup() { opened_.reset(); }

void KeysAndMouseTest::shouldRefreshTheListOnF5_data() {
  QTest::addColumn<QString>("focus");
  QTest::newRow("on a button") << "aboutButton";
  QTest::newRow("in the device list") << "deviceList";
  QTest::newRow("in an address entry") << "gatewayEntry";
  QTest::newRow("in the protocol choice") << "protocolCombo";
}

void KeysAndMouseTest::shouldRefreshTheListOnF5() {
  QFETCH(QString, focus);
  WindowHarness harness;
  harness.AddDevice(1);
  harness.Open();
  harness.ClickRow(0);
  QWidget* control = harness.Find(focus.toLatin1().constData());
  control->setFocus();

  QTest::keyClick(control, Qt::Key_F5);

  QCOMPARE(harness.RequestsSent(0), 2);  // the first discovery and the one F5 asked for
  QCOMPARE(harness.Find<QListWidget>("deviceList")->count(), 1);
  QVERIFY(!harness.Find("accessViaWebButton")->isEnabled());  // as after any refresh
  QVERIFY(harness.Find("refreshListButton")->isEnabled());
  QVERIFY(harness.window->isVisible());
}

void KeysAndMouseTest::shouldDoNothingOnF5WhileRefreshListIsDisabled() {
  WindowHarness harness;
  harness.Open();
  harness.window->EnableControl(ControlId::RefreshListButton, false);

  QTest::keyClick(harness.Find("quitButton"), Qt::Key_F5);

  QCOMPARE(harness.RequestsSent(0), 1);
}

void KeysAndMouseTest::shouldQuitOnCtrlQ_data() {
  QTest::addColumn<QString>("focus");
  QTest::newRow("on a button") << "refreshListButton";
  QTest::newRow("in the device list") << "deviceList";
  QTest::newRow("in an address entry") << "ipAddressEntry";
}

void KeysAndMouseTest::shouldQuitOnCtrlQ() {
  QFETCH(QString, focus);
  WindowHarness harness;
  harness.Open();
  QWidget* control = harness.Find(focus.toLatin1().constData());
  control->setFocus();

  QTest::keyClick(control, Qt::Key_Q, Qt::ControlModifier);

  QVERIFY(!harness.window->isVisible());
  QCOMPARE(harness.window->result(), int(QDialog::Accepted));  // as "Quit" ends it
}

void KeysAndMouseTest::shouldOpenAShownDevicesPageOnADoubleClick() {
  WindowHarness harness;
  harness.AddDevice(1);
  harness.AddDevice(2);
  harness.Open();

  // The first click selects the row and shows its details; the second makes it a double-click.
  harness.DoubleClickRow(1);

  QCOMPARE(harness.RequestsSent(16), 1);
  QCOMPARE(opened_->urls(), QStringList{"http://10.0.0.2:80"});
}

void KeysAndMouseTest::shouldOpenNothingOnADoubleClickThatShowsNoDetails_data() {
  QTest::addColumn<QString>("where");
  QTest::newRow("beside the rows") << "beside";
  QTest::newRow("a device whose details time out") << "silent";
}

void KeysAndMouseTest::shouldOpenNothingOnADoubleClickThatShowsNoDetails() {
  QFETCH(QString, where);
  WindowHarness harness;
  harness.AddDevice(1).replies.erase(16);
  harness.Open();
  auto* list = harness.Find<QListWidget>("deviceList");
  QPoint at = list->visualItemRect(list->item(0)).center();
  if (where == "beside") at = {10, list->viewport()->height() - 10};
  const ModalAnswerer answerer;  // the time-out's message

  harness.MouseThroughWindow(QTest::MouseDClick, Qt::LeftButton, *list->viewport(), at);

  QCOMPARE(opened_->urls(), QStringList{});
  // Each press on the row, which every time-out lists afresh, selects it and times out again.
  QCOMPARE(answerer.seen().isEmpty(), where != "silent");
  QCOMPARE(answerer.seen().filter("QMessageBox"), answerer.seen());
}

QTEST_MAIN(KeysAndMouseTest)
#include "keys_and_mouse_test.moc"
