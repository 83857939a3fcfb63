// SPDX-License-Identifier: MIT
// The window's waits on the fake layer's clock while 100,000 junk datagrams come in, one
// every 25 microseconds from the request on: a discovery, a details wait and the update's
// wait each end at their reply or their deadline, and no more than one pause after it,
// showing only what the devices said. The same floods over real sockets are in
// tests/e2e/robustness/window_floods_test.cpp, where a loaded machine may be slow.
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <optional>
#include <vector>

#include "tests/e2e/robustness/junk.h"
#include "tests/ui/modal_answerer.h"
#include "tests/ui/window_harness.h"

using namespace std::chrono_literals;
using veltrane::fakes::FakeSocketLayer;
using veltrane::fakes::ModalAnswerer;
using veltrane::fakes::WindowHarness;

namespace {

enum class Action { Refresh, SelectDevice, Apply };

constexpr std::size_t kFloodCount = 100'000;
constexpr std::chrono::microseconds kFloodInterval = 25us;  // 2.5 s of flood in all
// The longest a wait may run on after its time: one pause.
constexpr std::chrono::milliseconds kPause = 100ms;
// Any seed does; a fixed one makes a failing flood the same flood when run again.
constexpr std::uint32_t kSeed = 1638;
// A held reply that never comes.
constexpr int kNever = -1;
// What a receive costs on a machine that the flood outruns: it reads a datagram every 30
// microseconds while one comes every 25.
constexpr int kOutrunUs = 30;

// The flood's datagrams, made once for every row.
const std::vector<veltrane::fakes::Bytes>& Flood() {
  static const std::vector<veltrane::fakes::Bytes> flood = [] {
    veltrane::robustness::JunkMaker junk(
        {WindowHarness::NumberedDevice(1).mac, WindowHarness::NumberedDevice(2).mac}, kSeed);
    std::vector<veltrane::fakes::Bytes> made(kFloodCount);
    for (veltrane::fakes::Bytes& datagram : made) junk.Next(datagram);
    return made;
  }();
  return flood;
}

void Act(WindowHarness& harness, Action action) {
  switch (action) {
    case Action::Refresh:
      QTest::mouseClick(harness.Find("refreshListButton"), Qt::LeftButton);
      break;
    case Action::SelectDevice: harness.ClickRow(0); break;
    case Action::Apply: QTest::mouseClick(harness.Find("applyButton"), Qt::LeftButton); break;
  }
}

QStringList Rows(const WindowHarness& harness) {
  auto* list = harness.Find<QListWidget>("deviceList");
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

}  // namespace

Q_DECLARE_METATYPE(Action)

class WaitUnderFloodTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldEndAtItsReplyOrDeadlineAndShowOnlyTheDevices_data();
  void shouldEndAtItsReplyOrDeadlineAndShowOnlyTheDevices();
};

void WaitUnderFloodTest::shouldEndAtItsReplyOrDeadlineAndShowOnlyTheDevices_data() {
  QTest::addColumn<Action>("action");
  QTest::addColumn<int>("command");  // the flood starts when this request goes out
  QTest::addColumn<int>("replyDelayMs");  // of the reply to it; kNever: none comes
  QTest::addColumn<int>("receiveCostUs");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<bool>("deviceShown");  // the first device selected, its details shown
  // When the message shows, or else when the operation returns, after the click.
  QTest::addColumn<int>("endsAtMs");

  const QStringList none;
  const QStringList systemTimeOut{"Time out:get system info!"};
  QTest::newRow("discovery") << Action::Refresh << 0 << 5 << 0 << none << false << 2'000;
  // Never once read empty, the wait still ends at its deadline.
  QTest::newRow("discovery, outrun by the flood")
      << Action::Refresh << 0 << 5 << kOutrunUs << none << false << 2'000;
  QTest::newRow("details wait, reply in the middle")
      << Action::SelectDevice << 16 << 1'000 << 0 << none << true << 1'000;
  QTest::newRow("details wait, no reply")
      << Action::SelectDevice << 16 << kNever << 0 << systemTimeOut << false << 2'000;
  QTest::newRow("details wait, no reply, outrun by the flood")
      << Action::SelectDevice << 16 << kNever << kOutrunUs << systemTimeOut << false << 2'000;
  // The reply ends the update's wait, and the refresh after it takes its two seconds.
  QTest::newRow("update's wait, reply in the middle")
      << Action::Apply << 19 << 1'000 << 0 << none << true << 1'000 + 2'000;
  QTest::newRow("update's wait, no reply")
      << Action::Apply << 19 << kNever << 0 << QStringList{"Time out:Set network info!"} << true
      << 20'000;
}

void WaitUnderFloodTest::shouldEndAtItsReplyOrDeadlineAndShowOnlyTheDevices() {
  QFETCH(Action, action);
  QFETCH(int, command);
  QFETCH(int, replyDelayMs);
  QFETCH(int, receiveCostUs);
  QFETCH(QStringList, messages);
  QFETCH(bool, deviceShown);
  QFETCH(int, endsAtMs);
  WindowHarness harness;
  for (int n : {1, 2}) harness.AddDevice(n);
  auto& device = harness.devices.devices()[0];
  const auto awaited = static_cast<std::uint16_t>(command);
  // The device's reply to the flooded request is held back and comes in its own time, once.
  std::optional<veltrane::fakes::Bytes> held;
  if (awaited != 0) {
    held = device.replies.at(awaited);
    device.replies.erase(awaited);
  }
  harness.Open();
  if (action == Action::Apply) harness.ClickRow(0);
  bool flooded = false;
  harness.OnEachRequest([&](const FakeSocketLayer::Sent& request) {
    if (flooded || request.bytes.at(0) != awaited) return;
    flooded = true;
    for (std::size_t i = 0; i < kFloodCount; ++i) {
      harness.sockets.ArriveIn(kFloodInterval * static_cast<long long>(i), Flood()[i]);
    }
    if (held && replyDelayMs != kNever) {
      harness.sockets.ArriveIn(std::chrono::milliseconds(replyDelayMs), *held);
    }
  });
  QStringList shown;
  std::chrono::microseconds messageAt{};
  const ModalAnswerer answerer([&](QWidget& opened) {
    if (auto* box = qobject_cast<QMessageBox*>(&opened)) {
      if (shown.isEmpty()) messageAt = harness.sockets.elapsed();
      shown << box->text();
    }
    ModalAnswerer::Dismiss(opened);
  });

  harness.sockets.receiveCost = std::chrono::microseconds(receiveCostUs);
  const auto clicked = harness.sockets.elapsed();
  Act(harness, action);
  const auto returned = harness.sockets.elapsed();

  QVERIFY(flooded);
  QCOMPARE(shown, messages);
  const auto took = (shown.isEmpty() ? returned : messageAt) - clicked;
  const std::chrono::milliseconds endsAt(endsAtMs);
  QVERIFY2(took >= endsAt, "ended before its reply or its deadline");
  QVERIFY2(took <= endsAt + kPause, "ended later than one pause after its time");
  QCOMPARE(Rows(harness), (QStringList{"Device-1", "Device-2"}));
  QCOMPARE(harness.window->SelectedDeviceRow(), deviceShown ? 0 : -1);
  QCOMPARE(harness.Find<QLabel>("descriptionField")->text(),
           deviceShown ? QStringLiteral("Shelf 1") : QString());
}

QTEST_MAIN(WaitUnderFloodTest)
#include "wait_under_flood_test.moc"
