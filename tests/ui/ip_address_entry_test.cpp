// SPDX-License-Identifier: MIT
// The IPv4 address entry: what it shows when set, what it reads, and what the keyboard, the
// clipboard and the context menu do to it, with real key events.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTestEventList>

#include "tests/ui/modal_answerer.h"
#include "ui/ip_address_entry.h"

namespace {

QTestEventList Keys(const QString& typed = {}) {
  QTestEventList events;
  events.addKeyClicks(typed);
  return events;
}

// A list of keys is written Keys("10") << Qt::Key_Backspace << kPaste << "5".
QTestEventList&& operator<<(QTestEventList&& events, Qt::Key key) {
  events.addKeyClick(key);
  return std::move(events);
}

QTestEventList&& operator<<(QTestEventList&& events, const QKeySequence& sequence) {
  events.addKeyClick(Qt::Key(sequence[0].key()), sequence[0].keyboardModifiers());
  return std::move(events);
}

QTestEventList&& operator<<(QTestEventList&& events, const char* typed) {
  events.addKeyClicks(QString::fromLatin1(typed));
  return std::move(events);
}

const QKeySequence kSelectAll(Qt::CTRL | Qt::Key_A);
const QKeySequence kPaste(Qt::CTRL | Qt::Key_V);
const QKeySequence kCut(Qt::CTRL | Qt::Key_X);
const QKeySequence kUndo(Qt::CTRL | Qt::Key_Z);
const QKeySequence kKeypadComma(Qt::KeypadModifier | Qt::Key_Comma);

}  // namespace

class IpAddressEntryTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldStartBlank();
  void shouldShowOnlyAnAddress_data();
  void shouldShowOnlyAnAddress();
  void shouldTakeKeysAsAnAddressControlDoes_data();
  void shouldTakeKeysAsAnAddressControlDoes();
  void shouldPasteThroughTheContextMenu();
  void shouldKeepTheLineEditsOwnEditsToTheForm();
};

void IpAddressEntryTest::shouldStartBlank() {
  const IpAddressEntry entry;
  QVERIFY(entry.text().isEmpty());
  QCOMPARE(entry.Address(), QString());
  QVERIFY(!entry.Edited());
}

void IpAddressEntryTest::shouldShowOnlyAnAddress_data() {
  QTest::addColumn<QString>("set");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("read");
  QTest::newRow("an address") << "192.168.1.20" << "192.168.1.20" << "192.168.1.20";
  QTest::newRow("the longest") << "255.255.255.255" << "255.255.255.255" << "255.255.255.255";
  QTest::newRow("two parts") << "10.1" << "10.1.." << "10.1..";
  QTest::newRow("three parts") << "1.2.3" << "1.2.3." << "1.2.3.";
  QTest::newRow("a blank part") << "1..3.4" << "1..3.4" << "1..3.4";
  QTest::newRow("leading zeros read without") << "192.168.001.010" << "192.168.001.010"
                                              << "192.168.1.10";
  QTest::newRow("empty text blanks it") << "" << "" << "";
  QTest::newRow("only dots blank it") << "..." << "" << "";
  QTest::newRow("a part above 255") << "300.1.1.1" << "" << "";
  QTest::newRow("four digits") << "1234.1.1.1" << "" << "";
  QTest::newRow("five parts") << "1.2.3.4.5" << "" << "";
  QTest::newRow("letters") << "router" << "" << "";
  QTest::newRow("markup") << "<b>1</b>" << "" << "";
  QTest::newRow("trailing spaces") << "255.255.255.0  " << "" << "";
  QTest::newRow("a leading space") << " 192.168.1.1" << "" << "";
  QTest::newRow("a line feed") << "8.8.8.8\n" << "" << "";
}

void IpAddressEntryTest::shouldShowOnlyAnAddress() {
  QFETCH(QString, set);
  QFETCH(QString, shown);
  QFETCH(QString, read);
  IpAddressEntry entry;
  entry.SetAddress(QStringLiteral("1.1.1.1"));

  entry.SetAddress(set);

  QCOMPARE(entry.text(), shown);
  QCOMPARE(entry.Address(), read);
  QVERIFY(!entry.Edited());
}

void IpAddressEntryTest::shouldTakeKeysAsAnAddressControlDoes_data() {
  QTest::addColumn<QString>("set");        // what the program showed first
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QTestEventList>("keys");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<int>("caret");
  QTest::addColumn<QString>("read");
  QTest::addColumn<bool>("edited");
  const QString none;
  const QString sample = QStringLiteral("192.168.1.20");

  // Typing into the blank entry.
  QTest::newRow("an address with its dots") << none << none << Keys("192.168.1.20") << sample
                                            << 12 << sample << true;
  QTest::newRow("three digits move on") << none << none << Keys("1921681") << "192.168.1." << 9
                                        << "192.168.1." << true;
  QTest::newRow("a dot moves on") << none << none << Keys("10.1") << "10.1.." << 4 << "10.1.."
                                  << true;
  QTest::newRow("two dots leave a part blank") << none << none << Keys("10..5") << "10..5." << 5
                                               << "10..5." << true;
  QTest::newRow("a dot after three digits is not one more")
      << none << none << Keys("192.1") << "192.1.." << 5 << "192.1.." << true;
  QTest::newRow("a dot in the blank entry does nothing") << none << none << Keys(".") << "" << 0
                                                         << "" << false;
  QTest::newRow("no part above 255") << none << none << Keys("256") << "25..." << 2 << "25..."
                                     << true;
  QTest::newRow("a leading zero is read without") << none << none << Keys("010") << "010..."
                                                  << 4 << "10..." << true;
  QTest::newRow("no letters, blanks or signs") << none << none << Keys("1a2 -") << "12..." << 2
                                               << "12..." << true;
  QTest::newRow("no fifth part") << none << none << Keys("1.2.3.4.5") << "1.2.3.45" << 8
                                 << "1.2.3.45" << true;
  QTest::newRow("no sixteenth character") << none << none << Keys("255.255.255.2555")
                                          << "255.255.255.255" << 15 << "255.255.255.255"
                                          << true;
  QTest::newRow("the keypad's comma is its dot") << none << none << (Keys("10") << kKeypadComma << "5")
                                                 << "10.5.." << 4 << "10.5.." << true;

  // Deleting.
  QTest::newRow("Backspace deletes in the part") << none << none << (Keys("10.1") << Qt::Key_Backspace)
                                                 << "10..." << 3 << "10..." << true;
  QTest::newRow("Backspace at a part's start moves back")
      << none << none << (Keys("10.1") << Qt::Key_Backspace << Qt::Key_Backspace << Qt::Key_Backspace)
      << "1..." << 1 << "1..." << true;
  QTest::newRow("Backspace of the last digit blanks it") << none << none
                                                         << (Keys("1") << Qt::Key_Backspace) << "" << 0
                                                         << "" << false;
  QTest::newRow("Delete takes the digit after the caret")
      << sample << none << (Keys() << Qt::Key_Home << Qt::Key_Delete) << "92.168.1.20" << 0
      << "92.168.1.20" << true;
  QTest::newRow("Delete at a part's end does nothing")
      << sample << none << (Keys() << Qt::Key_Home << Qt::Key_Right << Qt::Key_Right << Qt::Key_Right
                                 << Qt::Key_Delete)
      << sample << 3 << sample << false;
  QTest::newRow("select all and Delete blanks it") << sample << none
                                                   << (Keys() << kSelectAll << Qt::Key_Delete) << ""
                                                   << 0 << "" << true;

  // Typing over what the device showed.
  QTest::newRow("select all and type replaces it")
      << sample << none << (Keys() << kSelectAll << "10.0.0.1") << "10.0.0.1" << 8 << "10.0.0.1"
      << true;
  QTest::newRow("a full part takes no digit in its middle")
      << sample << none << (Keys() << Qt::Key_Home << Qt::Key_Right << "5") << sample << 1 << sample
      << false;
  QTest::newRow("three digits select the next part, the next keys replace it")
      << sample << none
      << (Keys() << Qt::Key_Home << Qt::Key_Delete << Qt::Key_Delete << Qt::Key_Delete << "17216")
      << "172.16.1.20" << 6 << "172.16.1.20" << true;
  QTest::newRow("a dot selects the next part, the next key replaces it")
      << sample << none << (Keys() << Qt::Key_End << Qt::Key_Left << Qt::Key_Left << Qt::Key_Left
                                   << Qt::Key_Left << Qt::Key_Backspace << "." << "7")
      << "192.168.7.20" << 9 << "192.168.7.20" << true;
  QTest::newRow("typed back as it was is no edit")
      << sample << none << (Keys() << Qt::Key_End << Qt::Key_Backspace << "0") << sample << 12
      << sample << false;
  QTest::newRow("undo takes an edit back") << sample << none << (Keys() << kSelectAll << "1" << kUndo)
                                           << sample << 12 << sample << false;

  // The clipboard.
  QTest::newRow("a pasted address fills all four parts")
      << sample << "10.20.30.40" << (Keys() << Qt::Key_End << Qt::Key_Left << Qt::Key_Left << kPaste)
      << "10.20.30.40" << 11 << "10.20.30.40" << true;
  QTest::newRow("a pasted address with blanks and a line end")
      << none << " 10.20.30.40\n" << (Keys() << kPaste) << "10.20.30.40" << 11 << "10.20.30.40"
      << true;
  QTest::newRow("other pasted text goes in as typed") << none << "1921681" << (Keys() << kPaste)
                                                      << "192.168.1." << 9 << "192.168.1." << true;
  QTest::newRow("pasted words change nothing") << sample << "router" << (Keys() << kPaste) << sample
                                               << 12 << sample << false;
  QTest::newRow("cut takes the digits and keeps the dots")
      << sample << none << (Keys() << Qt::Key_Home << QKeySequence(Qt::SHIFT | Qt::Key_End) << kCut)
      << "" << 0 << "" << true;
}

void IpAddressEntryTest::shouldTakeKeysAsAnAddressControlDoes() {
  QFETCH(QString, set);
  QFETCH(QString, clipboard);
  QFETCH(QTestEventList, keys);
  QFETCH(QString, shown);
  QFETCH(int, caret);
  QFETCH(QString, read);
  QFETCH(bool, edited);
  IpAddressEntry entry;
  entry.show();
  QVERIFY(QTest::qWaitForWindowExposed(&entry));
  entry.SetAddress(set);
  QApplication::clipboard()->setText(clipboard);

  keys.simulate(&entry);

  QCOMPARE(entry.text(), shown);
  QCOMPARE(entry.cursorPosition(), caret);
  QCOMPARE(entry.Address(), read);
  QCOMPARE(entry.Edited(), edited);
}

void IpAddressEntryTest::shouldPasteThroughTheContextMenu() {
  IpAddressEntry entry;
  entry.show();
  QVERIFY(QTest::qWaitForWindowExposed(&entry));
  entry.SetAddress(QStringLiteral("192.168.1.20"));
  entry.setCursorPosition(5);
  QApplication::clipboard()->setText(QStringLiteral("10.20.30.40"));
  QString pasted;
  const veltrane::testing::ModalAnswerer answerer([&](QWidget& opened) {
    opened.close();
    for (QAction* action : opened.actions()) {
      if (action->text().startsWith(QStringLiteral("&Paste"))) {
        pasted = action->text();
        action->trigger();
      }
    }
  });

  QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), entry.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&entry, &request);

  QCOMPARE(answerer.seen(), QStringList{QStringLiteral("QMenu")});
  QVERIFY2(!pasted.isEmpty(), "the menu's Paste");
  QCOMPARE(entry.text(), QStringLiteral("10.20.30.40"));
}

void IpAddressEntryTest::shouldKeepTheLineEditsOwnEditsToTheForm() {
  IpAddressEntry entry;
  entry.SetAddress(QStringLiteral("192.168.1.20"));

  entry.end(false);
  entry.insert(QStringLiteral("5"));  // a dropped or middle-clicked text goes in this way
  QCOMPARE(entry.text(), QStringLiteral("192.168.1.205"));
  entry.insert(QStringLiteral(".7"));
  QCOMPARE(entry.text(), QStringLiteral("192.168.1.205"));
  entry.selectAll();
  entry.insert(QStringLiteral("10.1"));
  QCOMPARE(entry.text(), QStringLiteral("10.1.."));
}

QTEST_MAIN(IpAddressEntryTest)
#include "ip_address_entry_test.moc"
