// SPDX-License-Identifier: MIT
// The IPv4 address entry: what it shows when set, what it reads, what typing it takes.
#include <QTest>

#include "ui/ip_address_entry.h"

class IpAddressEntryTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldStartBlank();
  void shouldShowOnlyAnAddress_data();
  void shouldShowOnlyAnAddress();
  void shouldReadDottedDecimal_data();
  void shouldReadDottedDecimal();
  void shouldTakeOnlyAddressTyping_data();
  void shouldTakeOnlyAddressTyping();
};

void IpAddressEntryTest::shouldStartBlank() {
  const IpAddressEntry entry;
  QVERIFY(entry.text().isEmpty());
  QCOMPARE(entry.Address(), QString());
}

void IpAddressEntryTest::shouldShowOnlyAnAddress_data() {
  QTest::addColumn<QString>("set");
  QTest::addColumn<QString>("shown");
  QTest::newRow("an address") << "192.168.1.20" << "192.168.1.20";
  QTest::newRow("the longest") << "255.255.255.255" << "255.255.255.255";
  QTest::newRow("part of one") << "10.1" << "10.1";
  QTest::newRow("empty text blanks it") << "" << "";
  QTest::newRow("a field above 255") << "300.1.1.1" << "";
  QTest::newRow("five fields") << "1.2.3.4.5" << "";
  QTest::newRow("letters") << "router" << "";
  QTest::newRow("markup") << "<b>1</b>" << "";
  QTest::newRow("a trailing space") << "1.2.3.4 " << "";
}

void IpAddressEntryTest::shouldShowOnlyAnAddress() {
  QFETCH(QString, set);
  QFETCH(QString, shown);
  IpAddressEntry entry;
  entry.SetAddress(QStringLiteral("1.1.1.1"));

  entry.SetAddress(set);

  QCOMPARE(entry.text(), shown);
}

void IpAddressEntryTest::shouldReadDottedDecimal_data() {
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("read");
  QTest::newRow("blank") << "" << "";
  QTest::newRow("only dots") << "..." << "";
  QTest::newRow("whole") << "192.168.1.20" << "192.168.1.20";
  QTest::newRow("missing fields read 0") << "10.1" << "10.1.0.0";
  QTest::newRow("an empty field reads 0") << "1..3.4" << "1.0.3.4";
  QTest::newRow("leading zeros go") << "192.168.001.010" << "192.168.1.10";
  QTest::newRow("15 characters") << "255.255.255.255" << "255.255.255.255";
}

void IpAddressEntryTest::shouldReadDottedDecimal() {
  QFETCH(QString, shown);
  QFETCH(QString, read);
  IpAddressEntry entry;
  entry.SetAddress(shown);
  QCOMPARE(entry.text(), shown);
  QCOMPARE(entry.Address(), read);
}

void IpAddressEntryTest::shouldTakeOnlyAddressTyping_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::newRow("an address") << "10.1.2.3" << "10.1.2.3";
  QTest::newRow("no field above 255") << "256" << "25";
  QTest::newRow("no fourth digit") << "1234" << "123";
  QTest::newRow("no letters") << "1a2" << "12";
  QTest::newRow("no fifth field") << "1.2.3.4.5" << "1.2.3.45";
  QTest::newRow("no sixteenth character") << "255.255.255.2555" << "255.255.255.255";
}

void IpAddressEntryTest::shouldTakeOnlyAddressTyping() {
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  IpAddressEntry entry;
  entry.show();

  QTest::keyClicks(&entry, typed);

  QCOMPARE(entry.text(), shown);
}

QTEST_MAIN(IpAddressEntryTest)
#include "ip_address_entry_test.moc"
