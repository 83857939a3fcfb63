// SPDX-License-Identifier: MIT
// An empty list after a discovery tells why it may be empty: in the list itself and as the
// list's accessible description, naming the interfaces that were asked, or what went wrong
// when the discovery failed. Never while a discovery runs, and gone with the first row.
#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "tests/ui/modal_answerer.h"
#include "tests/ui/window_harness.h"

using veltrane::InterfaceIndex;
using veltrane::LocalInterface;
using veltrane::fakes::ModalAnswerer;
using veltrane::fakes::WindowHarness;

namespace {

LocalInterface Interface(const char* name, InterfaceIndex index, bool loopback) {
  return {.index = index, .name = name, .address = 0, .netmask = 0, .up = true,
          .loopback = loopback, .broadcasts = !loopback};
}

const std::vector<LocalInterface> kTwoLinks{Interface("lo", InterfaceIndex{1}, true),
                                            Interface("eth0", InterfaceIndex{2}, false),
                                            Interface("wlan0", InterfaceIndex{3}, false)};

const QString kSecondLine = QStringLiteral(
    "Replies come from UDP port 1638; a firewall must let them in (see TROUBLESHOOTING in man veltrane).");

// What the user sees in the list, or nothing when the note is not shown.
QString Shown(const WindowHarness& harness) {
  auto* notice = harness.window->findChild<QLabel*>(QStringLiteral("emptyListNotice"));
  auto* viewport = harness.Find<QListWidget>("deviceList")->viewport();
  if (notice == nullptr || !notice->isVisibleTo(viewport)) return {};
  return notice->text();
}

// What a screen reader says of the list beside its name.
QString Described(const WindowHarness& harness) {
  return QAccessible::queryAccessibleInterface(harness.Find("deviceList"))->text(QAccessible::Description);
}

}  // namespace

class NoDeviceNoticeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QAccessible::setActive(true); }
  void shouldNameTheInterfacesAskedAfterAnEmptyDiscovery_data();
  void shouldNameTheInterfacesAskedAfterAnEmptyDiscovery();
  void shouldNameTheFailureAfterADiscoveryThatFailed_data();
  void shouldNameTheFailureAfterADiscoveryThatFailed();
  void shouldFollowTheLatestDiscovery();
  void shouldShowItInPlainTextOverTheWholeList();
  void shouldNotShowItWhileADiscoveryRuns();
  void shouldNotShowItWhenDevicesAnswered();
  void shouldTakeItAwayWithTheFirstRow();
};

void NoDeviceNoticeTest::shouldNameTheInterfacesAskedAfterAnEmptyDiscovery_data() {
  QTest::addColumn<std::vector<LocalInterface>>("interfaces");
  QTest::addColumn<QString>("firstLine");
  QTest::newRow("two links") << kTwoLinks << "No device answered on eth0, wlan0 within 2 seconds.";
  QTest::newRow("loopback only") << std::vector<LocalInterface>{Interface("lo", InterfaceIndex{1}, true)}
                                 << "No device answered on lo within 2 seconds.";
  QTest::newRow("no interface up") << std::vector<LocalInterface>{}
                                   << "No device answered within 2 seconds.";
}

void NoDeviceNoticeTest::shouldNameTheInterfacesAskedAfterAnEmptyDiscovery() {
  QFETCH(std::vector<LocalInterface>, interfaces);
  QFETCH(QString, firstLine);
  WindowHarness harness;
  harness.sockets.interfaces = interfaces;
  harness.Open();

  const QString notice = firstLine + QLatin1Char('\n') + kSecondLine;
  QCOMPARE(Shown(harness), notice);
  QCOMPARE(Described(harness), notice);
}

void NoDeviceNoticeTest::shouldNameTheFailureAfterADiscoveryThatFailed_data() {
  using Failures = veltrane::fakes::FakeSocketLayer::Failures;
  QTest::addColumn<Failures>("failures");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<QString>("failure");
  const auto failing = [](void (*set)(Failures&)) {
    Failures failures;
    set(failures);
    return failures;
  };
  const QString networkFailed =
      QStringLiteral("network communication failed (the message shown said with which error)");
  QTest::newRow("socket layer not started") << failing([](Failures& f) { f.startupError = 10091; })
                                            << QStringList{"Network communication failed with error 10091\n"}
                                            << networkFailed;
  QTest::newRow("no socket") << failing([](Failures& f) { f.datagramSocket = true; })
                             << QStringList{"Network communication failed with error 0\n"} << networkFailed;
  QTest::newRow("broadcast refused") << failing([](Failures& f) { f.broadcast = f.send = true; })
                                     << QStringList{"Network communication failed with error -1\n"}
                                     << networkFailed;
  QTest::newRow("no server socket") << failing([](Failures& f) { f.streamSocket = true; })
                                    << QStringList{"Creating Server socket failed!\n"}
                                    << "creating its server socket failed, and no request was sent";
  QTest::newRow("send failed") << failing([](Failures& f) { f.send = true; }) << QStringList{}
                               << "its request could not be sent on eth0, wlan0";
}

void NoDeviceNoticeTest::shouldNameTheFailureAfterADiscoveryThatFailed() {
  using Failures = veltrane::fakes::FakeSocketLayer::Failures;
  QFETCH(Failures, failures);
  QFETCH(QStringList, messages);
  QFETCH(QString, failure);
  WindowHarness harness;
  harness.sockets.interfaces = kTwoLinks;
  harness.sockets.fail = failures;
  QStringList shown;
  const ModalAnswerer answerer([&](QWidget& box) {
    shown << static_cast<QMessageBox&>(box).text();
    ModalAnswerer::Dismiss(box);
  });

  harness.Open();

  QCOMPARE(shown, messages);
  const QString notice = "The discovery failed: " + failure + ".\nSee TROUBLESHOOTING in man veltrane.";
  QCOMPARE(Shown(harness), notice);
  QCOMPARE(Described(harness), notice);
}

void NoDeviceNoticeTest::shouldFollowTheLatestDiscovery() {
  WindowHarness harness;
  harness.sockets.interfaces = kTwoLinks;
  harness.sockets.fail.send = true;
  harness.Open();
  QVERIFY(Shown(harness).startsWith(QStringLiteral("The discovery failed: its request could not be sent")));

  harness.sockets.fail.send = false;
  QTest::mouseClick(harness.Find("refreshListButton"), Qt::LeftButton);

  QCOMPARE(Shown(harness), "No device answered on eth0, wlan0 within 2 seconds.\n" + kSecondLine);
}

void NoDeviceNoticeTest::shouldShowItInPlainTextOverTheWholeList() {
  WindowHarness harness;
  harness.sockets.interfaces = kTwoLinks;
  harness.Open();

  auto* notice = harness.window->findChild<QLabel*>(QStringLiteral("emptyListNotice"));
  auto* list = harness.Find<QListWidget>("deviceList");
  QCOMPARE(notice->parentWidget(), list->viewport());
  QCOMPARE(notice->geometry(), list->viewport()->rect());
  QCOMPARE(notice->textFormat(), Qt::PlainText);
  QVERIFY(notice->wordWrap());
  // The list stays what the mouse and the keys reach.
  QVERIFY(notice->testAttribute(Qt::WA_TransparentForMouseEvents));
  QCOMPARE(notice->focusPolicy(), Qt::NoFocus);
}

void NoDeviceNoticeTest::shouldNotShowItWhileADiscoveryRuns() {
  WindowHarness harness;
  harness.sockets.interfaces = kTwoLinks;
  QStringList whileRunning;
  harness.OnEachRequest([&](const auto&) {
    if (harness.window) whileRunning << Shown(harness) + Described(harness);
  });
  harness.Open();  // the first discovery runs while the window is built
  QVERIFY(!Shown(harness).isEmpty());

  QTest::mouseClick(harness.Find("refreshListButton"), Qt::LeftButton);

  QCOMPARE(harness.RequestsSent(0), 2);
  QCOMPARE(whileRunning, QStringList{""});  // the second discovery, once the first had shown it
  QVERIFY(!Shown(harness).isEmpty());
  QCOMPARE(Described(harness), Shown(harness));
}

void NoDeviceNoticeTest::shouldNotShowItWhenDevicesAnswered() {
  WindowHarness harness;
  harness.sockets.interfaces = kTwoLinks;
  harness.AddDevice(1);
  harness.Open();

  QCOMPARE(Shown(harness), QString());
  QCOMPARE(Described(harness), QString());
}

void NoDeviceNoticeTest::shouldTakeItAwayWithTheFirstRow() {
  WindowHarness harness;
  harness.sockets.interfaces = kTwoLinks;
  harness.Open();
  QVERIFY(!Shown(harness).isEmpty());

  harness.window->AppendDeviceRow("Device-1");

  QCOMPARE(Shown(harness), QString());
  QCOMPARE(Described(harness), QString());
}

QTEST_MAIN(NoDeviceNoticeTest)
#include "no_device_notice_test.moc"
