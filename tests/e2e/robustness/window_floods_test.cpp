// SPDX-License-Identifier: MIT
// Up to 100,000 junk datagrams at the real window's socket while it waits: during a
// discovery, a details wait and the update's wait. Each wait ends no sooner than its real
// reply or its deadline, shows only what the devices said, and gives back the memory the
// flood took. How soon after them it ends is checked on the fake layer's clock
// (tests/ui/wait_under_flood_test.cpp), since here a busy machine may be slow. Runs only
// inside scripts/isolated-net.
#include <QTest>

#include <chrono>
#include <string>

#include "tests/e2e/robustness/flooder.h"
#include "tests/e2e/robustness/resources.h"
#include "tests/e2e/robustness/window_session.h"
#include "tests/fakes/datagram_bytes.h"
#include "testing/private_network.h"

using namespace veltrane::robustness;
using std::chrono::milliseconds;

namespace {

enum class Action { Refresh, SelectSubject, ApplyNewIp };

// A flood that goes on past every deadline and past every delayed reply below, or ends
// sooner only once it has sent all it has.
constexpr FloodPlan kFlood{
    .count = 100'000, .spread = milliseconds(2'500), .limit = milliseconds(10'000)};
// Far below what the flood moves through the tool (tens of megabytes), or what the tool holds
// while up to 32,768 datagrams wait in its queue.
constexpr long long kHeapGrowthBound = 4 << 20;

// The subject's system information as a device might send it, but longer than the tool takes.
Bytes OversizeSystemInfo() {
  const veltrane::MacAddress mac = kSubject.MacBytes();
  return veltrane::fakes::DatagramBytes(1025)
      .At(0, {0x10, 0x00})  // command 16
      .At(6, {mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]})
      .At(16, "6.66")  // a firmware the subject does not have, should it be shown
      .At(37, "too long to be taken");
}

void Prepare(WindowSession& session, Action action) {
  if (action != Action::ApplyNewIp) return;
  session.ClickRow(0);
  session.EnterAddress("ipAddressEntry", QString::fromLatin1(kNewIp));
}

void Act(WindowSession& session, Action action) {
  switch (action) {
    case Action::Refresh: session.ClickRefresh(); break;
    case Action::SelectSubject: session.ClickRow(0); break;
    case Action::ApplyNewIp: session.ClickApply(); break;
  }
}

}  // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Outcome)

class WindowFloods : public QObject {
  Q_OBJECT

 private slots:
  // Outside a private network no test function runs.
  void initTestCase() { QVERIFY(veltrane::InPrivateNetwork(QTest::currentAppName())); }
  void shouldEndWhenTheRulesSayAndShowOnlyTheDevices_data();
  void shouldEndWhenTheRulesSayAndShowOnlyTheDevices();
  void oversizeBurstAheadOfTheReplyDoesNotHoldItBack();
};

void WindowFloods::shouldEndWhenTheRulesSayAndShowOnlyTheDevices_data() {
  QTest::addColumn<Action>("action");
  QTest::addColumn<int>("floodedCommand");  // the flood starts when this request goes out
  QTest::addColumn<QString>("faults");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<Outcome>("outcome");
  // When the message shows, or else when the operation returns, after the click.
  QTest::addColumn<int>("endsAtMs");

  QTest::newRow("discovery")
      << Action::Refresh << 0 << "{}" << QStringList{} << Outcome::Rediscovered << 2'000;
  QTest::newRow("details wait, reply in the middle")
      << Action::SelectSubject << 16 << R"({"16": {"delayMs": 1000}})" << QStringList{}
      << Outcome::SubjectShown << 1'000;
  QTest::newRow("details wait, no reply")
      << Action::SelectSubject << 16 << R"({"16": {"silent": true}})"
      << QStringList{QStringLiteral("Time out:get system info!")} << Outcome::Rediscovered << 2'000;
  // The reply ends the update's wait, and the refresh after it takes its two seconds.
  QTest::newRow("update's wait, reply in the middle")
      << Action::ApplyNewIp << 19 << R"({"19": {"delayMs": 1000}})" << QStringList{}
      << Outcome::SubjectShownWithNewIp << 1'000 + 2'000;
}

void WindowFloods::shouldEndWhenTheRulesSayAndShowOnlyTheDevices() {
  QFETCH(Action, action);
  QFETCH(int, floodedCommand);
  QFETCH(QString, faults);
  QFETCH(QStringList, messages);
  QFETCH(Outcome, outcome);
  QFETCH(int, endsAtMs);
  WindowSession session;
  session.Open(faults.toStdString());
  Prepare(session, action);

  const long long heapBefore = static_cast<long long>(HeapInUse());
  Flooder flooder(session.devsim(), static_cast<std::uint16_t>(floodedCommand),
                  Junk({kSubject.MacBytes(), kSound.MacBytes()}), kFlood);
  const auto clicked = Clock::now();
  Act(session, action);
  const auto returned = Clock::now();
  const FloodReport flood = flooder.Finish();
  const long long heapAfter = static_cast<long long>(HeapInUse());

  const auto ended = session.messages().empty() ? returned : session.messages()[0].at;
  qInfo("%zu datagrams sent; heap in use %lld bytes before the flood, %lld after; "
        "operation %lld ms", flood.sent, heapBefore, heapAfter,
        static_cast<long long>(std::chrono::duration_cast<milliseconds>(ended - clicked).count()));
  QVERIFY2(flood.first > clicked && flood.first < ended, "the flood came during the wait");
  QVERIFY2(flood.sent == kFlood.count || flood.last >= ended, "the flood lasted the wait");
  QVERIFY2(ended - clicked >= milliseconds(endsAtMs), "ended before its reply or its deadline");
  QCOMPARE(session.MessageTexts(), messages);
  session.ExpectOutcome(outcome);
  QVERIFY(heapAfter - heapBefore < kHeapGrowthBound);
  session.ExpectUsable();
}

// Each datagram too long to take is dropped and the next looked at at once: a burst of them
// just before the reply does not cost a pause apiece and push the reply past the deadline,
// which would show as a time-out.
void WindowFloods::oversizeBurstAheadOfTheReplyDoesNotHoldItBack() {
  constexpr milliseconds kReplyDelay{300};
  constexpr FloodPlan kBurst{.count = 40, .spread = milliseconds(0), .limit = milliseconds(10'000)};
  WindowSession session;
  session.Open(R"({"16": {"delayMs": )" + std::to_string(kReplyDelay.count()) + "}}");
  Flooder burst(session.devsim(), 16, Copies(OversizeSystemInfo()), kBurst);

  const auto clicked = Clock::now();
  session.ClickRow(0);
  const auto returned = Clock::now();

  QCOMPARE(burst.Finish().sent, kBurst.count);
  QCOMPARE(session.MessageTexts(), QStringList{});
  QVERIFY(returned - clicked >= kReplyDelay);
  session.ExpectOutcome(Outcome::SubjectShown);
}

QTEST_MAIN(WindowFloods)
#include "window_floods_test.moc"
