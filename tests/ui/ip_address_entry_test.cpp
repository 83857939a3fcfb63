// SPDX-License-Identifier: MIT
// The IPv4 address entry: what it shows when set, what it reads, and what the keyboard, the
// clipboard and the context menu do to it, with real key events.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTestEventList>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>

#include <algorithm>

#include "tests/ui/modal_answerer.h"
#include "ui/ip_address_entry.h"

using veltrane::ui::IpAddressEntry;

namespace {

// Begins a key list; with no text it adds no characters, so a row can start with a special key, as
// in Keys() << Qt::Key_End. The temporary it returns is what the operators below bind to.
QTestEventList Keys(const QString& typed = {}) {
  QTestEventList events;
  events.addKeyClicks(typed);
  return events;
}

// A list of keys is written Keys("10") << Qt::Key_Backspace << kPaste << "5".
QTestEventList&& operator<<(QTestEventList&& events, Qt::Key key) {
  // The list is changed in place and handed on as an rvalue, so a chain keeps working on one
  // temporary. That temporary dies at the end of the full expression, so the result has to be
  // copied there, as a data row does.
  events.addKeyClick(key);
  return std::move(events);
}

QTestEventList&& operator<<(QTestEventList&& events, const QKeySequence& sequence) {
  // Sends the first key combination of the sequence, with its modifiers; further combinations in a
  // multi-step sequence would be dropped.
  events.addKeyClick(Qt::Key(sequence[0].key()), sequence[0].keyboardModifiers());
  return std::move(events);
}

QTestEventList&& operator<<(QTestEventList&& events, const char* typed) {
  // Each character becomes its own key click, so the entry meets "5" as a typed key and not as
  // inserted text.
  events.addKeyClicks(QString::fromLatin1(typed));
  return std::move(events);
}

const QKeySequence kSelectAll(Qt::CTRL | Qt::Key_A);
const QKeySequence kPaste(Qt::CTRL | Qt::Key_V);
const QKeySequence kPasteShiftInsert(Qt::SHIFT | Qt::Key_Insert);
const QKeySequence kCut(Qt::CTRL | Qt::Key_X);
const QKeySequence kUndo(Qt::CTRL | Qt::Key_Z);
// The keypad modifier is part of the key here: it marks the comma as the keypad's, which the entry
// is expected to take as a dot.
const QKeySequence kKeypadComma(Qt::KeypadModifier | Qt::Key_Comma);

// What the entry says at itself when it refuses input.
const QString kPartRange = QStringLiteral("Each part of an IPv4 address is a number from 0 to 255.");
// Compared word for word with the tip, line break included, so a change to the entry's wording has
// to be made here too.
const QString kWholeAddress = QStringLiteral(
    "Only a whole IPv4 address can be pasted here:\nfour numbers from 0 to 255 with dots between them.");

// As the user has it: shown, with the focus in its window.
bool ShowActive(QWidget& entry) {
  entry.show();
  entry.activateWindow();
  // Activation is a request that the window system answers later. Waiting handles events until the
  // window is active and gives false on a timeout, which callers turn into a failure with QVERIFY.
  return QTest::qWaitForWindowActive(&entry);
}

// The tip shown now, or empty; one that is not at the entry (just below its caret) is named
// as such.
QString TipShown(const QWidget& entry) {
  // No tip gives an empty string, which compares equal to the empty tip column of rows that expect
  // no refusal.
  if (!QToolTip::isVisible()) return {};
  const QWidget* tip = nullptr;
  // QToolTip tells its text and whether it is visible but not where it is, so the label is looked
  // up among the top-level widgets by the object name Qt gives it.
  for (const QWidget* shown : QApplication::topLevelWidgets()) {
    if (shown->isVisible() && shown->objectName() == QStringLiteral("qtooltip_label")) tip = shown;
  }
  // The area starts at the entry's top left and is three entry heights tall: for an entry 24
  // pixels high, the tip's top left corner may lie up to 72 pixels down, which leaves room for a
  // tip below the caret.
  const QRect at(entry.mapToGlobal(QPoint(0, 0)), QSize(entry.width(), 3 * entry.height()));
  // A visible tip whose label was not found ends here as well. The text returned matches no
  // expected tip, so the comparison fails and its message shows why.
  if (tip == nullptr || !at.contains(tip->geometry().topLeft())) return QStringLiteral("a tip elsewhere");
  return QToolTip::text();
}

// The line edit's words in another language, by their English captions.
using Captions = QMap<QString, QString>;

// Stands in for a loaded translation file and answers for the QLineEdit context alone, so other
// texts stay as they are. As a QTranslator it takes itself out of the application when destroyed,
// which ends the language with the row that set it.
class LineEditTranslator final : public QTranslator {
 public:
  explicit LineEditTranslator(Captions captions) : captions_(std::move(captions)) {}

  QString translate(const char* context, const char* source, const char*, int) const override {
    // A null string means "no translation here", and Qt then falls back to another translator or
    // to the source text.
    if (qstrcmp(context, "QLineEdit") != 0) return {};
    // A caption missing from the map gives a null string too, so a language may list just the
    // words it changes.
    return captions_.value(QString::fromUtf8(source));
  }
  // The base class looks at loaded translation data, of which there is none here, so emptiness has
  // to be told from the captions.
  bool isEmpty() const override { return captions_.isEmpty(); }

 private:
  Captions captions_;
};

}  // namespace

// Lets a data column hold the map. The alias is needed because the comma in QMap<QString, QString>
// would split the macro's argument in two, and the macro has to stand outside the namespace.
Q_DECLARE_METATYPE(Captions)

class IpAddressEntryTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest finds these slots by name: one ending in _data fills the table for its namesake, which
  // then runs once for each row, and cleanup runs after each of those runs.
  void shouldStartBlank();
  void shouldShowOnlyAnAddress_data();
  void shouldShowOnlyAnAddress();
  void shouldTakeKeysAsAnAddressControlDoes_data();
  void shouldTakeKeysAsAnAddressControlDoes();
  void shouldPasteThroughTheContextMenu_data();
  void shouldPasteThroughTheContextMenu();
  void shouldEditThroughTheContextMenuInAnyLanguage_data();
  void shouldEditThroughTheContextMenuInAnyLanguage();
  void shouldPasteWhatIsDroppedOnIt_data();
  void shouldPasteWhatIsDroppedOnIt();
  void shouldPasteTheSelectionOnAMiddleClick();
  void shouldKeepTheLineEditsOwnEditsToTheForm();
  void cleanup();
};

// The tip belongs to the application and not to one entry, so it outlives the entry that showed
// it. Left up, it could be read by TipShown in the next row.
void IpAddressEntryTest::cleanup() { QToolTip::hideText(); }

void IpAddressEntryTest::shouldStartBlank() {
  const IpAddressEntry entry;
  // A blank entry shows no dots at all, although an entry with any part filled shows all three.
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
  // The dots left out are added at the end: "10.1" has one, so two more follow and the text always
  // has four parts, blank ones included.
  QTest::newRow("two parts") << "10.1" << "10.1.." << "10.1..";
  QTest::newRow("three parts") << "1.2.3" << "1.2.3." << "1.2.3.";
  QTest::newRow("a blank part") << "1..3.4" << "1..3.4" << "1..3.4";
  // The text keeps the zeros as given while Address() drops them: 001 reads as 1 and 010 as 10.
  QTest::newRow("leading zeros read without") << "192.168.001.010" << "192.168.001.010"
                                              << "192.168.1.10";
  QTest::newRow("empty text blanks it") << "" << "" << "";
  QTest::newRow("only dots blank it") << "..." << "" << "";
  // Refused text blanks the entry; it does not leave the former address standing.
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
  // Starts from another address, so that a row expecting a blank entry proves it was blanked and
  // not merely left alone.
  entry.SetAddress(QStringLiteral("1.1.1.1"));

  entry.SetAddress(set);

  QCOMPARE(entry.text(), shown);
  QCOMPARE(entry.Address(), read);
  // What the program sets is the starting point for Edited(), so setting an address is not an
  // edit, even after an earlier one.
  QVERIFY(!entry.Edited());
}

void IpAddressEntryTest::shouldTakeKeysAsAnAddressControlDoes_data() {
  QTest::addColumn<QString>("set");        // what the program showed first
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QTestEventList>("keys");
  QTest::addColumn<QString>("shown");
  // The caret is a position in the shown text, dots counted, once the last key is handled: 12 is
  // the end of 192.168.1.20.
  QTest::addColumn<int>("caret");
  QTest::addColumn<QString>("read");
  QTest::addColumn<bool>("edited");
  QTest::addColumn<QString>("tip");  // what the entry said it refused, or empty
  const QString none;
  const QString sample = QStringLiteral("192.168.1.20");

  // Typing into the blank entry.
  QTest::newRow("an address with its dots") << none << none << Keys("192.168.1.20") << sample
                                            << 12 << sample << true << none;
  // The third digit of a part moves the caret past the dot: 192, then 168, then 1 gives
  // "192.168.1." with the caret at 9, before the last dot.
  QTest::newRow("three digits move on") << none << none << Keys("1921681") << "192.168.1." << 9
                                        << "192.168.1." << true << none;
  QTest::newRow("a dot moves on") << none << none << Keys("10.1") << "10.1.." << 4 << "10.1.."
                                  << true << none;
  QTest::newRow("two dots leave a part blank") << none << none << Keys("10..5") << "10..5." << 5
                                               << "10..5." << true << none;
  // The third digit has already moved on, so the dot typed after it is swallowed. Taken as a
  // second move it would leave part two blank and give "192..1.".
  QTest::newRow("a dot after three digits is not one more")
      << none << none << Keys("192.1") << "192.1.." << 5 << "192.1.." << true << none;
  QTest::newRow("a dot in the blank entry does nothing") << none << none << Keys(".") << "" << 0
                                                         << "" << false << none;
  // 25 is accepted, but the 6 would make 256, so that one key is refused and the caret stays at 2.
  QTest::newRow("no part above 255") << none << none << Keys("256") << "25..." << 2 << "25..."
                                     << true << kPartRange;
  QTest::newRow("no last part above 255")
      << "192.168.1.25" << none << (Keys() << Qt::Key_End << "6") << "192.168.1.25" << 12
      << "192.168.1.25" << false << kPartRange;
  QTest::newRow("a leading zero is read without") << none << none << Keys("010") << "010..."
                                                  << 4 << "10..." << true << none;
  QTest::newRow("no letters, blanks or signs") << none << none << Keys("1a2 -") << "12..." << 2
                                               << "12..." << true << kPartRange;
  // The last part has no next one, so the fourth dot is ignored without a tip and the 5 joins the
  // 4 as 45.
  QTest::newRow("no fifth part") << none << none << Keys("1.2.3.4.5") << "1.2.3.45" << 8
                                 << "1.2.3.45" << true << none;
  QTest::newRow("no fourth digit in the last part")
      << none << none << Keys("255.255.255.2555") << "255.255.255.255" << 15 << "255.255.255.255"
      << true << kPartRange;
  QTest::newRow("the keypad's comma is its dot") << none << none << (Keys("10") << kKeypadComma << "5")
                                                 << "10.5.." << 4 << "10.5.." << true << none;

  // Deleting.
  QTest::newRow("Backspace deletes in the part") << none << none << (Keys("10.1") << Qt::Key_Backspace)
                                                 << "10..." << 3 << "10..." << true << none;
  // From "10.1.." with the caret at 4, the first Backspace takes the 1, the second just steps back
  // over the dot, and the third takes the 0, leaving "1..." with the caret at 1. The dots are
  // never deleted.
  QTest::newRow("Backspace at a part's start moves back")
      << none << none << (Keys("10.1") << Qt::Key_Backspace << Qt::Key_Backspace << Qt::Key_Backspace)
      << "1..." << 1 << "1..." << true << none;
  // With no digit left the dots go too, and the text equals what it was at the start, so this is
  // no edit.
  QTest::newRow("Backspace of the last digit blanks it") << none << none
                                                         << (Keys("1") << Qt::Key_Backspace) << "" << 0
                                                         << "" << false << none;
  QTest::newRow("Delete takes the digit after the caret")
      << sample << none << (Keys() << Qt::Key_Home << Qt::Key_Delete) << "92.168.1.20" << 0
      << "92.168.1.20" << true << none;
  // Three steps right put the caret before the first dot, which Delete must leave in place.
  QTest::newRow("Delete at a part's end does nothing")
      << sample << none << (Keys() << Qt::Key_Home << Qt::Key_Right << Qt::Key_Right << Qt::Key_Right
                                 << Qt::Key_Delete)
      << sample << 3 << sample << false << none;
  QTest::newRow("select all and Delete blanks it") << sample << none
                                                   << (Keys() << kSelectAll << Qt::Key_Delete) << ""
                                                   << 0 << "" << true << none;

  // Typing over what the device showed.
  QTest::newRow("select all and type replaces it")
      << sample << none << (Keys() << kSelectAll << "10.0.0.1") << "10.0.0.1" << 8 << "10.0.0.1"
      << true << none;
  // With the caret after the 1 of 192, a 5 would make the four digits 1592.
  QTest::newRow("a full part takes no digit in its middle")
      << sample << none << (Keys() << Qt::Key_Home << Qt::Key_Right << "5") << sample << 1 << sample
      << false << kPartRange;
  // Three Deletes empty the first part. Typing 172 fills it and selects 168, so the following 16
  // replaces that part instead of adding to it: caret 6, after "172.16".
  QTest::newRow("three digits select the next part, the next keys replace it")
      << sample << none
      << (Keys() << Qt::Key_Home << Qt::Key_Delete << Qt::Key_Delete << Qt::Key_Delete << "17216")
      << "172.16.1.20" << 6 << "172.16.1.20" << true << none;
  // Four steps left from 12 put the caret at 8, just after the second dot. Backspace steps back
  // over that dot, the typed dot moves forward again and selects the 1, and the 7 replaces it.
  QTest::newRow("a dot selects the next part, the next key replaces it")
      << sample << none << (Keys() << Qt::Key_End << Qt::Key_Left << Qt::Key_Left << Qt::Key_Left
                                   << Qt::Key_Left << Qt::Key_Backspace << "." << "7")
      << "192.168.7.20" << 9 << "192.168.7.20" << true << none;
  // Edited() goes by the difference from the address that was set, not by whether keys were
  // pressed.
  QTest::newRow("typed back as it was is no edit")
      << sample << none << (Keys() << Qt::Key_End << Qt::Key_Backspace << "0") << sample << 12
      << sample << false << none;
  QTest::newRow("undo takes an edit back") << sample << none << (Keys() << kSelectAll << "1" << kUndo)
                                           << sample << 12 << sample << false << none;

  // The clipboard: one whole address, or nothing changes.
  QTest::newRow("a pasted address fills all four parts")
      << sample << "10.20.30.40" << (Keys() << Qt::Key_End << Qt::Key_Left << Qt::Key_Left << kPaste)
      << "10.20.30.40" << 11 << "10.20.30.40" << true << none;
  QTest::newRow("a pasted address with blanks and a line end")
      << none << " 10.20.30.40\n" << (Keys() << kPaste) << "10.20.30.40" << 11 << "10.20.30.40"
      << true << none;
  QTest::newRow("a pasted address with leading zeros")
      << none << "010.000.000.001" << (Keys() << kPaste) << "010.000.000.001" << 15 << "10.0.0.1"
      << true << none;
  QTest::newRow("Shift+Insert pastes too") << none << "10.20.30.40" << (Keys() << kPasteShiftInsert)
                                           << "10.20.30.40" << 11 << "10.20.30.40" << true << none;
  // The same digits typed as keys would give "192.168.1."; a paste is judged as a whole and not
  // split into parts.
  QTest::newRow("pasted digits alone change nothing") << none << "1921681" << (Keys() << kPaste)
                                                      << "" << 0 << "" << false << kWholeAddress;
  QTest::newRow("pasted words change nothing") << sample << "router" << (Keys() << kPaste) << sample
                                               << 12 << sample << false << kWholeAddress;
  // Each of these, taken key by key, would be another valid address.
  QTest::newRow("a pasted prefix length changes nothing")
      << none << "192.168.1.20/24" << (Keys() << kPaste) << "" << 0 << "" << false << kWholeAddress;
  // Key by key, the colon would be refused, the 8 would make 58 and the 0 would be refused as 580,
  // leaving the wrong address 10.0.0.58.
  QTest::newRow("a pasted port changes nothing")
      << none << "10.0.0.5:80" << (Keys() << kPaste) << "" << 0 << "" << false << kWholeAddress;
  QTest::newRow("a pasted last part above 255 changes nothing")
      << none << "192.168.1.300" << (Keys() << kPaste) << "" << 0 << "" << false << kWholeAddress;
  QTest::newRow("a pasted first part above 255 changes nothing")
      << sample << "256.1.1.1" << (Keys() << kPaste) << sample << 12 << sample << false
      << kWholeAddress;
  QTest::newRow("two pasted lines change nothing")
      << none << "10.0.0.1\n10.0.0.2" << (Keys() << kPaste) << "" << 0 << "" << false
      << kWholeAddress;
  // At the end of 20 the 5 would make a valid 205, but a single part is refused even where it
  // would fit.
  QTest::newRow("a pasted part into a part changes nothing")
      << sample << "5" << (Keys() << Qt::Key_End << kPaste) << sample << 12 << sample << false
      << kWholeAddress;
  QTest::newRow("three pasted parts change nothing")
      << none << "10.0.0" << (Keys() << kPaste) << "" << 0 << "" << false << kWholeAddress;
  QTest::newRow("five pasted parts change nothing")
      << none << "1.2.3.4.5" << (Keys() << kPaste) << "" << 0 << "" << false << kWholeAddress;
  // A blank part is fine when the program sets it or the user types it, but not in a paste.
  QTest::newRow("a pasted blank part changes nothing")
      << none << "1..3.4" << (Keys() << kPaste) << "" << 0 << "" << false << kWholeAddress;
  QTest::newRow("an empty clipboard changes nothing")
      << sample << "" << (Keys() << kPaste) << sample << 12 << sample << false << kWholeAddress;
  // A refused paste leaves the entry ready for typing, and its tip is expected to be still up
  // after the accepted keys.
  QTest::newRow("keys after a refused paste are taken")
      << none << "10.0.0.5:80" << (Keys() << kPaste << "10.1") << "10.1.." << 4 << "10.1.." << true
      << kWholeAddress;
  // The selection spans digits and dots. Cutting the digits leaves three bare dots, which count as
  // blank and are shown as empty text.
  QTest::newRow("cut takes the digits and keeps the dots")
      << sample << none << (Keys() << Qt::Key_Home << QKeySequence(Qt::SHIFT | Qt::Key_End) << kCut)
      << "" << 0 << "" << true << none;
}

void IpAddressEntryTest::shouldTakeKeysAsAnAddressControlDoes() {
  QFETCH(QString, set);
  QFETCH(QString, clipboard);
  QFETCH(QTestEventList, keys);
  QFETCH(QString, shown);
  QFETCH(int, caret);
  QFETCH(QString, read);
  QFETCH(bool, edited);
  QFETCH(QString, tip);
  IpAddressEntry entry;
  QVERIFY(ShowActive(entry));
  entry.SetAddress(set);
  // Set in each row, even to empty text, so that nothing from an earlier row is left to paste.
  QApplication::clipboard()->setText(clipboard);

  keys.simulate(&entry);

  QCOMPARE(entry.text(), shown);
  QCOMPARE(entry.cursorPosition(), caret);
  QCOMPARE(entry.Address(), read);
  QCOMPARE(entry.Edited(), edited);
  QCOMPARE(TipShown(entry), tip);
}

void IpAddressEntryTest::shouldPasteThroughTheContextMenu_data() {
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("tip");
  QTest::newRow("an address") << "10.20.30.40" << "10.20.30.40" << QString();
  // Said once the menu is gone and the focus is back.
  QTest::newRow("an address with a port") << "10.0.0.5:80" << "192.168.1.20" << kWholeAddress;
}

void IpAddressEntryTest::shouldPasteThroughTheContextMenu() {
  QFETCH(QString, clipboard);
  QFETCH(QString, shown);
  QFETCH(QString, tip);
  IpAddressEntry entry;
  QVERIFY(ShowActive(entry));
  entry.SetAddress(QStringLiteral("192.168.1.20"));
  // Puts the caret inside the second part, after "192.1", so the expected result shows that Paste
  // replaces the whole address wherever the caret is.
  entry.setCursorPosition(5);
  QApplication::clipboard()->setText(clipboard);
  QString pasted;
  // The answerer has to exist before the menu is asked for, since the outcome is read straight
  // after sendEvent returns.
  const veltrane::fakes::ModalAnswerer answerer([&](QWidget& opened) {
    for (QAction* action : opened.actions()) {
      // Compared by its beginning, because a shortcut may follow the caption. The ampersand also
      // makes P the item's key, which is what gets pressed.
      if (action->text().startsWith(QStringLiteral("&Paste"))) pasted = action->text();
    }
    // Its key, once this answer is over.
    QTimer::singleShot(0, &opened, [&opened] { QTest::keyClick(&opened, Qt::Key_P); });
  });

  QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), entry.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&entry, &request);

  // Exactly one window may open, the menu itself: a refusal is told by the tip and not by a
  // message box.
  QCOMPARE(answerer.seen(), QStringList{QStringLiteral("QMenu")});
  QVERIFY2(!pasted.isEmpty(), "the menu's Paste");
  QCOMPARE(entry.text(), shown);
  // Where the platform gives the focus back to the window once the menu is gone, as a real
  // display does, the tip is still there after that.
  if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
    QTRY_COMPARE(QGuiApplication::focusWindow(), entry.windowHandle());
  }
  QCOMPARE(TipShown(entry), tip);
}

void IpAddressEntryTest::shouldEditThroughTheContextMenuInAnyLanguage_data() {
  QTest::addColumn<Captions>("captions");
  QTest::addColumn<QString>("item");  // the menu item's English caption
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("selected");
  // Each language maps the English captions to its own; the empty map for English leaves the line
  // edit's words as they are.
  const std::pair<const char*, Captions> languages[] = {
      {"English", {}},
      {"German",
       {{"&Paste", "Einf&ügen"}, {"Cu&t", "&Ausschneiden"}, {"Delete", "Löschen"},
        {"Select All", "Alles auswählen"}}},
      // The entry's own items must not take over the one whose caption begins like theirs.
      {"a caption that begins another", {{"Delete", "Mark"}, {"Select All", "Mark all"}}},
  };
  // "2.16" is selected in 192.168.1.20, 10.20.30.40 on the clipboard. The line edit's own
  // Paste would put the clipboard in at the selection, its Cut and Delete take the dot too.
  struct Item {
    const char* caption;
    const char* shown;
    const char* selected;
  };
  // Cut and Delete take the digits 2, 1 and 6 out of "2.16" and keep its dot: 19 and 8 remain on
  // either side, giving 19.8.1.20.
  const Item items[] = {
      {"&Paste", "10.20.30.40", ""},
      {"Cu&t", "19.8.1.20", ""},
      {"Delete", "19.8.1.20", ""},
      {"Select All", "192.168.1.20", "192.168.1.20"},
  };
  for (const auto& [language, captions] : languages) {
    // Every language is paired with every item, twelve rows in all, and the row name carries both
    // so a failure tells which one it was.
    for (const Item& item : items) {
      QTest::addRow("%s, %s", language, item.caption) << captions << item.caption << item.shown << item.selected;
    }
  }
}

void IpAddressEntryTest::shouldEditThroughTheContextMenuInAnyLanguage() {
  QFETCH(Captions, captions);
  QFETCH(QString, item);
  QFETCH(QString, shown);
  QFETCH(QString, selected);
  LineEditTranslator language(captions);
  // Installed before the entry is made and declared before it too, so the language stays in force
  // for as long as the entry lives.
  QCoreApplication::installTranslator(&language);
  IpAddressEntry entry;
  QVERIFY(ShowActive(entry));
  entry.SetAddress(QStringLiteral("192.168.1.20"));
  // Four characters from position 2 are "2.16", a selection across a dot that begins and ends
  // inside parts.
  entry.setSelection(2, 4);
  QApplication::clipboard()->setText(QStringLiteral("10.20.30.40"));
  // As the user reads it: the caption in their language, the shortcut after a tab aside.
  const QString caption = captions.value(item, item);
  bool found = false;
  const veltrane::fakes::ModalAnswerer answerer([&](QWidget& opened) {
    auto* menu = qobject_cast<QMenu*>(&opened);
    const QList<QAction*> items = menu->actions();
    // The whole caption must match once the tab and shortcut are cut off. Matching by beginning
    // could take "Mark all" for "Mark".
    const auto action = std::find_if(items.begin(), items.end(), [&](const QAction* candidate) {
      return candidate->text().section(QLatin1Char('\t'), 0, 0) == caption;
    });
    found = action != items.end();
    // Closes the menu when the item is missing, so that it is not left waiting for a key; the
    // check after sendEvent then reports the caption.
    if (!found) return veltrane::fakes::ModalAnswerer::Dismiss(opened);
    // The item is made active and chosen with Enter because some captions, such as "Löschen", have
    // no mnemonic key to press.
    menu->setActiveAction(*action);
    // Its Enter, once this answer is over.
    QTimer::singleShot(0, menu, [menu] { QTest::keyClick(menu, Qt::Key_Return); });
  });

  QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), entry.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&entry, &request);

  // The lambda cannot end the test itself, so it passes its finding out through this flag. It is
  // also false if no menu opened at all.
  QVERIFY2(found, qPrintable(caption));
  QCOMPARE(entry.text(), shown);
  QCOMPARE(entry.selectedText(), selected);
}

void IpAddressEntryTest::shouldPasteWhatIsDroppedOnIt_data() {
  QTest::addColumn<QString>("dropped");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<bool>("taken");  // a refused drop goes back to where it came from
  QTest::addColumn<QString>("tip");
  QTest::newRow("an address") << "10.20.30.40" << "10.20.30.40" << true << QString();
  QTest::newRow("an address with blanks") << " 10.20.30.40\n" << "10.20.30.40" << true << QString();
  QTest::newRow("a digit") << "5" << "192.168.1.20" << false << kWholeAddress;
  QTest::newRow("an address with a port") << "10.0.0.5:80" << "192.168.1.20" << false << kWholeAddress;
  QTest::newRow("two lines") << "10.0.0.1\n10.0.0.2" << "192.168.1.20" << false << kWholeAddress;
}

void IpAddressEntryTest::shouldPasteWhatIsDroppedOnIt() {
  QFETCH(QString, dropped);
  QFETCH(QString, shown);
  QFETCH(bool, taken);
  QFETCH(QString, tip);
  IpAddressEntry entry;
  QVERIFY(ShowActive(entry));
  entry.SetAddress(QStringLiteral("192.168.1.20"));
  QMimeData text;
  text.setText(dropped);
  const QPointF end(entry.width() - 2, entry.height() / 2);  // after the last digit

  // As a drag from elsewhere arrives: it enters the entry, which then takes the drop.
  QDragEnterEvent enter(end.toPoint(), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, {});
  QApplication::sendEvent(&entry, &enter);
  // The drag is accepted for every row, refused texts included: whether the text is an address is
  // decided at the drop.
  QVERIFY(enter.isAccepted());
  QDropEvent drop(end, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, {});
  // Asks for a move, so that the copy checked below can only be the entry's own choice. After a
  // move the source would normally remove its text.
  drop.setDropAction(Qt::MoveAction);
  QApplication::sendEvent(&entry, &drop);

  QCOMPARE(entry.text(), shown);
  // A refusal must leave the drop unaccepted, besides leaving the address as it was.
  QCOMPARE(drop.isAccepted(), taken);
  // Taken as a copy: the text stays where it was dragged from.
  if (taken) QCOMPARE(drop.dropAction(), Qt::CopyAction);
  QCOMPARE(TipShown(entry), tip);
}

void IpAddressEntryTest::shouldPasteTheSelectionOnAMiddleClick() {
  // The selection clipboard, filled by selecting text and pasted with the middle button, exists on
  // some platforms only.
  if (!QApplication::clipboard()->supportsSelection()) QSKIP("the platform keeps no selection");
  IpAddressEntry entry;
  QVERIFY(ShowActive(entry));
  entry.SetAddress(QStringLiteral("192.168.1.20"));
  const QPoint end(entry.width() - 2, entry.height() / 2);

  QApplication::clipboard()->setText(QStringLiteral("5"), QClipboard::Selection);
  // The click lands after the last digit, where a plain line edit would add the 5 and make a valid
  // 192.168.1.205.
  QTest::mouseClick(&entry, Qt::MiddleButton, {}, end);
  QCOMPARE(entry.text(), QStringLiteral("192.168.1.20"));
  QCOMPARE(TipShown(entry), kWholeAddress);

  QApplication::clipboard()->setText(QStringLiteral("10.20.30.40"), QClipboard::Selection);
  QTest::mouseClick(&entry, Qt::MiddleButton, {}, end);
  QCOMPARE(entry.text(), QStringLiteral("10.20.30.40"));
}

void IpAddressEntryTest::shouldKeepTheLineEditsOwnEditsToTheForm() {
  IpAddressEntry entry;
  entry.SetAddress(QStringLiteral("192.168.1.20"));

  // Moves the caret to the end without selecting, so the next insert adds to the last part.
  entry.end(false);
  entry.insert(QStringLiteral("5"));  // an input method's text goes in this way
  QCOMPARE(entry.text(), QStringLiteral("192.168.1.205"));
  // A dot here would start a fifth part, so the whole piece is refused and not just the dot: the 7
  // does not go in either.
  entry.insert(QStringLiteral(".7"));
  QCOMPARE(entry.text(), QStringLiteral("192.168.1.205"));
  entry.selectAll();
  // Unlike a paste, an insert may hold part of an address. Replacing everything with "10.1" still
  // leaves the full form, with the two missing dots added.
  entry.insert(QStringLiteral("10.1"));
  QCOMPARE(entry.text(), QStringLiteral("10.1.."));
}

// Supplies main with a QApplication and runs the slots. As the Q_OBJECT class is defined in a
// .cpp, moc's output has to be included after it, or the program would not link.
QTEST_MAIN(IpAddressEntryTest)
#include "ip_address_entry_test.moc"
