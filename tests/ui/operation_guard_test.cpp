// SPDX-License-Identifier: MIT
// One operation at a time: a request that reaches the window while a details query waits
// (a screen reader's press, a queued click or key, a selection made through the
// accessibility tree) starts nothing inside it. The fake layer's pause runs the window's
// events, user input excepted, as the real waiting pause does. The slow device's answer
// comes once the request has been handled, and waits for the query as it would in the
// query's own socket: an operation run inside would have freed the record it goes into.
#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <optional>

#include "tests/ui/modal_answerer.h"
#include "tests/ui/opened_urls.h"
#include "tests/ui/window_harness.h"

using namespace std::chrono_literals;
using veltrane::fakes::FakeSocketLayer;
using veltrane::fakes::ModalAnswerer;
using veltrane::fakes::OpenedUrls;
using veltrane::fakes::WindowHarness;
using veltrane::ui::CDeviceToolDlg;

namespace {

enum class Route {
  AccessiblePress,   // what a screen reader sends: an animated click, ended by a timer
  QueuedClick,       // a click queued for the window's loop
  PostedEnter,       // the focus moved to the button by a screen reader, then Enter posted
  AccessibleSelect,  // a row selected through the list's accessibility interface
};

// A request as the test saw it go out: its command and the last byte of the MAC it names
// (device n has MAC 02:00:00:00:00:0n).
using Request = std::pair<int, int>;

// Runs the window's events, user input excepted, until `done` holds; a few seconds at most.
void RunEventsUntil(const std::function<bool()>& done) {
  QTimer wake;  // WaitForMoreEvents returns at least this often
  wake.start(10ms);
  QDeadlineTimer deadline(5s);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  while (!done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  }
}

// Sends the request by its route and runs the window's events until it has been delivered.
void Deliver(Route route, QWidget* target) {
  auto* button = qobject_cast<QAbstractButton*>(target);
  bool delivered = false;
  if (button != nullptr) {
    QObject::connect(button, &QAbstractButton::released, [&] { delivered = true; });
  }
  switch (route) {
    case Route::AccessiblePress:
      QAccessible::queryAccessibleInterface(target)->actionInterface()->doAction(
          QAccessibleActionInterface::pressAction());
      break;
    case Route::QueuedClick:
      QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
      break;
    case Route::PostedEnter:
      QAccessible::queryAccessibleInterface(target)->actionInterface()->doAction(
          QAccessibleActionInterface::setFocusAction());
      QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
      // Posted events come in the order they were posted.
      QMetaObject::invokeMethod(qApp, [&] { delivered = true; }, Qt::QueuedConnection);
      break;
    case Route::AccessibleSelect:
      QAccessible::queryAccessibleInterface(target)->tableInterface()->selectRow(2);
      delivered = true;
      break;
  }
  RunEventsUntil([&] { return delivered; });
  if (button != nullptr) QObject::disconnect(button, &QAbstractButton::released, nullptr, nullptr);
}

QString MacOf(int device) { return QStringLiteral("02:00:00:00:00:0%1").arg(device); }

}  // namespace

Q_DECLARE_METATYPE(Route)

class OperationGuardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void shouldStartNothingInsideAWaitingQuery_data();
  void shouldStartNothingInsideAWaitingQuery();

 private:
  std::optional<OpenedUrls> opened_;
};

void OperationGuardTest::initTestCase() { QAccessible::setActive(true); }

void OperationGuardTest::init() { opened_.emplace(); }

void OperationGuardTest::cleanup() { opened_.reset(); }

void OperationGuardTest::shouldStartNothingInsideAWaitingQuery_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<Route>("route");
  QTest::addColumn<QList<Request>>("requests");  // sent once device 2 is clicked
  QTest::addColumn<QList<int>>("selectedRows");  // the row selected as each went out
  QTest::addColumn<int>("shownDevice");
  QTest::addColumn<bool>("ends");  // the window ends once the query is over
  const QList<Request> query2{{16, 2}, {18, 2}};
  const QList<int> row1{1, 1};
  QTest::newRow("a screen reader presses Refresh list")
      << "refreshListButton" << Route::AccessiblePress << query2 << row1 << 2 << false;
  QTest::newRow("a queued click on Refresh list")
      << "refreshListButton" << Route::QueuedClick << query2 << row1 << 2 << false;
  QTest::newRow("Enter posted to Refresh list")
      << "refreshListButton" << Route::PostedEnter << query2 << row1 << 2 << false;
  QTest::newRow("a screen reader presses Apply")
      << "applyButton" << Route::AccessiblePress << query2 << row1 << 2 << false;
  QTest::newRow("a screen reader presses Access via web")
      << "accessViaWebButton" << Route::AccessiblePress << query2 << row1 << 2 << false;
  QTest::newRow("a screen reader presses About")
      << "aboutButton" << Route::AccessiblePress << query2 << row1 << 2 << false;
  QTest::newRow("a screen reader presses Quit: the window ends afterwards")
      << "quitButton" << Route::AccessiblePress << query2 << row1 << 2 << true;
  // The selection itself has moved, so its query follows once the first one is over.
  QTest::newRow("a screen reader selects device 3: queried afterwards")
      << "deviceList" << Route::AccessibleSelect << (query2 + QList<Request>{{16, 3}, {18, 3}})
      << QList<int>{1, 2, 2, 2} << 3 << false;
}

void OperationGuardTest::shouldStartNothingInsideAWaitingQuery() {
  QFETCH(QString, target);
  QFETCH(Route, route);
  QFETCH(QList<Request>, requests);
  QFETCH(QList<int>, selectedRows);
  QFETCH(int, shownDevice);
  QFETCH(bool, ends);
  WindowHarness harness;
  for (int n = 1; n <= 3; ++n) harness.AddDevice(n);
  CDeviceToolDlg& window = harness.Open();
  harness.ClickRow(0);  // a completed query enables "Access via web" and "Apply"
  const veltrane::fakes::Bytes slowAnswer = harness.devices.devices()[1].replies.extract(16).mapped();
  const ModalAnswerer answerer;

  QList<Request> sent;
  QList<int> selectedAtSend;
  bool visibleThroughout = true;
  bool armed = false;
  harness.OnEachRequest([&](const FakeSocketLayer::Sent& request) {
    sent << Request{request.bytes.at(0), request.bytes.at(11)};
    selectedAtSend << window.SelectedDeviceRow();
    visibleThroughout = visibleThroughout && window.isVisible();
    armed = armed || sent.size() == 1;
  });
  harness.sockets.onPause = [&] {
    if (!std::exchange(armed, false)) return;
    Deliver(route, harness.Find(target.toLatin1().constData()));
    harness.sockets.ArriveIn(0us, slowAnswer);  // device 2 answers its request at last
  };

  harness.ClickRow(1);
  harness.sockets.onPause = nullptr;

  QCOMPARE(sent, requests);
  QCOMPARE(selectedAtSend, selectedRows);
  QVERIFY(visibleThroughout);
  QCOMPARE(window.SelectedDeviceRow(), shownDevice - 1);
  QCOMPARE(harness.Find<QLabel>("macAddressField")->text(), MacOf(shownDevice));
  QCOMPARE(harness.Find<QLabel>("descriptionField")->text(), QStringLiteral("Shelf %1").arg(shownDevice));
  QVERIFY(harness.Find("applyButton")->isEnabled());
  QCOMPARE(answerer.seen(), QStringList());  // neither the About box nor a message
  QCOMPARE(opened_->urls(), QStringList());
  QCOMPARE(window.isVisible(), !ends);
  if (ends) QCOMPARE(window.result(), int(QDialog::Accepted));
}

QTEST_MAIN(OperationGuardTest)
#include "operation_guard_test.moc"
