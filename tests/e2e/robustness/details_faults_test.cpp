// SPDX-License-Identifier: MIT
// The real window against a device that misbehaves while its details are fetched: what the
// user sees is what the rules give, nothing the device did not say is shown, and the window
// goes on working. Runs only inside scripts/isolated-net.
#include <QTest>

#include "tests/e2e/robustness/window_session.h"
#include "testing/private_network.h"

using veltrane::robustness::Outcome;
using veltrane::robustness::WindowSession;

Q_DECLARE_METATYPE(Outcome)

class DetailsFaults : public QObject {
  Q_OBJECT

 private slots:
  // Outside a private network no test function runs.
  void initTestCase() { QVERIFY(veltrane::InPrivateNetwork(QTest::currentAppName())); }
  void shouldShowWhatTheRulesGive_data();
  void shouldShowWhatTheRulesGive();
};

void DetailsFaults::shouldShowWhatTheRulesGive_data() {
  QTest::addColumn<QString>("faults");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<Outcome>("outcome");

  const QStringList none;
  const QStringList systemTimeOut{QStringLiteral("Time out:get system info!")};
  const QStringList networkTimeOut{QStringLiteral("Time out:get network info!")};

  QTest::newRow("silent on network info")
      << R"({"18": {"silent": true}})" << networkTimeOut << Outcome::Rediscovered;
  QTest::newRow("slow past the deadline")
      << R"({"16": {"delayMs": 2500}})" << systemTimeOut << Outcome::Rediscovered;
  QTest::newRow("slow within the deadline")
      << R"({"16": {"delayMs": 1500}, "18": {"delayMs": 1500}})" << none << Outcome::SubjectShown;
  QTest::newRow("answers twice")
      << R"({"16": {"twice": true}, "18": {"twice": true}})" << none << Outcome::SubjectShown;
  // The copy carries the system information under the network command: taken, it would
  // fill the settings panel with it.
  QTest::newRow("another command first")
      << R"({"16": {"strayCommand": 18}})" << none << Outcome::SubjectShown;
  QTest::newRow("another MAC first")
      << R"({"16": {"strayMac": "02:00:00:00:07:99"}, "18": {"strayMac": "02:00:00:00:07:99"}})"
      << none << Outcome::SubjectShown;
  // Only the copy from another MAC is whole: taking it would show the subject as answered.
  QTest::newRow("another MAC first, then a reply too short")
      << R"({"16": {"strayMac": "02:00:00:00:07:99", "length": 115}})" << systemTimeOut
      << Outcome::Rediscovered;
  QTest::newRow("system info of 1025 bytes")
      << R"({"16": {"length": 1025}})" << systemTimeOut << Outcome::Rediscovered;
  QTest::newRow("network info of 1500 bytes")
      << R"({"18": {"length": 1500}})" << networkTimeOut << Outcome::Rediscovered;
  QTest::newRow("system info one byte short")
      << R"({"16": {"length": 115}})" << systemTimeOut << Outcome::Rediscovered;
  QTest::newRow("network info one byte short")
      << R"({"18": {"length": 87}})" << networkTimeOut << Outcome::Rediscovered;
  QTest::newRow("shorter than a header")
      << R"({"16": {"length": 5}})" << systemTimeOut << Outcome::Rediscovered;
}

void DetailsFaults::shouldShowWhatTheRulesGive() {
  QFETCH(QString, faults);
  QFETCH(QStringList, messages);
  QFETCH(Outcome, outcome);
  WindowSession session;
  session.Open(faults.toStdString());

  session.ClickRow(0);

  QCOMPARE(session.MessageTexts(), messages);
  session.ExpectOutcome(outcome);
  session.ExpectUsable();
}

QTEST_MAIN(DetailsFaults)
#include "details_faults_test.moc"
