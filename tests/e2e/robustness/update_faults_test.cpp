// SPDX-License-Identifier: MIT
// The real window against a device that misbehaves when Apply sends it new settings, and a
// simulator that dies while Apply waits. Runs only inside scripts/isolated-net.
#include <QTest>
#include <QTimer>

#include <chrono>

#include "tests/e2e/robustness/window_session.h"
#include "testing/private_network.h"

using veltrane::robustness::kNewIp;
using veltrane::robustness::Outcome;
using veltrane::robustness::WindowSession;

Q_DECLARE_METATYPE(Outcome)

namespace {

using std::chrono::milliseconds;
constexpr milliseconds kUpdateDeadline{20'000};
// One pause, and room for a loaded machine; a bound on when the wait ends, not a speed.
constexpr milliseconds kSlack{100 + 500};

}  // namespace

class UpdateFaults : public QObject {
  Q_OBJECT

 private slots:
  // Outside a private network no test function runs.
  void initTestCase() { QVERIFY(veltrane::InPrivateNetwork(QTest::currentAppName())); }
  void shouldShowWhatTheRulesGive_data();
  void shouldShowWhatTheRulesGive();
  void simulatorKilledDuringTheWaitTimesOutAndLeavesTheWindowUsable();
};

void UpdateFaults::shouldShowWhatTheRulesGive_data() {
  QTest::addColumn<QString>("faults");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<Outcome>("outcome");

  const QStringList none;
  const QStringList failed{QStringLiteral("Set network info failed!")};

  // A refusing device keeps its settings, so the fresh query shows the old address.
  QTest::newRow("refuses") << R"({"19": {"status": 1}})" << failed << Outcome::SubjectShown;
  QTest::newRow("answers twice")
      << R"({"19": {"twice": true}})" << none << Outcome::SubjectShownWithNewIp;
  // Taken as the answer, the copy would pass the refusal off as success.
  QTest::newRow("another command first, then refuses")
      << R"({"19": {"strayCommand": 16, "status": 1}})" << failed << Outcome::SubjectShown;
  // Longer than a details query waits: the update's own wait is the long one.
  QTest::newRow("slow within the deadline")
      << R"({"19": {"delayMs": 3000}})" << none << Outcome::SubjectShownWithNewIp;
}

void UpdateFaults::shouldShowWhatTheRulesGive() {
  QFETCH(QString, faults);
  QFETCH(QStringList, messages);
  QFETCH(Outcome, outcome);
  WindowSession session;
  session.Open(faults.toStdString());
  session.ClickRow(0);
  session.EnterAddress("ipAddressEntry", QString::fromLatin1(kNewIp));

  session.ClickApply();

  QCOMPARE(session.MessageTexts(), messages);
  session.ExpectOutcome(outcome);
  session.ExpectUsable();
}

void UpdateFaults::simulatorKilledDuringTheWaitTimesOutAndLeavesTheWindowUsable() {
  WindowSession session;
  // The answer would come long after the simulator is gone.
  session.Open(R"({"19": {"delayMs": 10000}})");
  session.ClickRow(0);
  session.EnterAddress("ipAddressEntry", QString::fromLatin1(kNewIp));
  QTimer::singleShot(milliseconds(500), [&session] { session.devsim().Stop(); });

  const auto clicked = std::chrono::steady_clock::now();
  session.ClickApply();

  QCOMPARE(session.MessageTexts(), QStringList{QStringLiteral("Time out:Set network info!")});
  const auto waited = session.messages()[0].at - clicked;
  QVERIFY(waited >= kUpdateDeadline);
  QVERIFY(waited <= kUpdateDeadline + kSlack);
  // Nobody answers the refresh: an empty list, nothing selected or shown.
  session.ExpectOutcome(Outcome::Rediscovered);

  session.StartSimulator();
  session.ClickRefresh();
  session.ExpectOutcome(Outcome::Rediscovered);
  session.ExpectUsable();
  QCOMPARE(session.MessageTexts().size(), 1);
}

QTEST_MAIN(UpdateFaults)
#include "update_faults_test.moc"
