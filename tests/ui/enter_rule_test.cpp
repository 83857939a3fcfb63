// SPDX-License-Identifier: MIT
// The Enter rule: Enter on one of the five buttons runs its operation and gives the focus
// back to it; on any other control it does nothing. Enter is never a default button's. A
// click leaves the focus where it was too, so the next Enter runs the same button again.
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <optional>

#include "tests/ui/modal_answerer.h"
#include "tests/ui/opened_urls.h"
#include "tests/ui/window_harness.h"
#include "ui/about_dlg.h"

using veltrane::fakes::ModalAnswerer;
using veltrane::fakes::OpenedUrls;
using veltrane::fakes::WindowHarness;
using veltrane::ui::CAboutDlg;

namespace {

// Puts the focus on a control, presses a key and measures what the window did by counting:
// requests sent, web addresses opened and dialogs shown. Counts are taken before and after the key
// where opening the window or selecting a device has already sent requests. Web addresses go to an
// OpenedUrls that init() creates and cleanup() removes around every test and data row, and dialogs
// go to a ModalAnswerer, so a key press neither starts a browser nor waits for a person.
enum class Effect { Rediscovers, OpensWebPage, SendsSettings, ShowsAbout, Ends, Nothing };

// Running totals at one moment. Only the difference between two of them tells what a key did.
struct Observed {
  int discoveries;
  int settingsSent;
  int urlsOpened;
  int dialogsShown;
};

}  // namespace

// Lets Effect travel through the data table as a column of its own; the macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(Effect)

class EnterRuleTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void shouldRunTheFocusedButtonsOperationOnly_data();
  void shouldRunTheFocusedButtonsOperationOnly();
  void shouldRunOncePerKeyDownAutoRepeatsIncluded();
  void shouldLeaveTheFocusOnTheButtonThatRan_data();
  void shouldLeaveTheFocusOnTheButtonThatRan();
  void shouldNotTakeAltEnterForEnter();
  void shouldHaveNoDefaultButton();

 private:
  // Optional so that its lifetime can follow init() and cleanup() instead of that of the test
  // object, which is shared by all the tests.
  std::optional<OpenedUrls> opened_;
};

void EnterRuleTest::init() { opened_.emplace(); }

void EnterRuleTest::cleanup() { opened_.reset(); }

// Eight controls with two keys each make sixteen rows. The three controls that are not buttons
// must show no effect at all.
void EnterRuleTest::shouldRunTheFocusedButtonsOperationOnly_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("key");
  QTest::addColumn<Effect>("effect");
  const std::pair<const char*, Effect> controls[] = {
      {"refreshListButton", Effect::Rediscovers}, {"accessViaWebButton", Effect::OpensWebPage},
      {"applyButton", Effect::SendsSettings},     {"aboutButton", Effect::ShowsAbout},
      {"quitButton", Effect::Ends},               {"deviceList", Effect::Nothing},
      {"protocolCombo", Effect::Nothing},         {"ipAddressEntry", Effect::Nothing},
  };
  const std::pair<const char*, int> keys[] = {{"Return", Qt::Key_Return},
                                              {"keypad Enter", Qt::Key_Enter}};
  for (const auto& [control, effect] : controls) {
    for (const auto& [keyName, key] : keys) {
      QTest::addRow("%s on %s", keyName, control) << control << key << effect;
    }
  }
}

void EnterRuleTest::shouldRunTheFocusedButtonsOperationOnly() {
  QFETCH(QString, control);
  QFETCH(int, key);
  QFETCH(Effect, effect);
  WindowHarness harness;
  harness.AddDevice(1);
  harness.Open();
  harness.ClickRow(0);  // the details query enables "Access via web" and "Apply"
  const ModalAnswerer answerer;
  QWidget* focus = harness.Find(control.toLatin1().constData());
  focus->setFocus();
  // Taken from the class itself, to match the class names that seen() reports.
  const QString aboutBox = QString::fromLatin1(CAboutDlg::staticMetaObject.className());
  const auto observe = [&] {
    // Request 0 is the discovery and request 19 carries the settings.
    return Observed{harness.RequestsSent(0), harness.RequestsSent(19),
                    static_cast<int>(opened_->urls().size()), static_cast<int>(answerer.seen().count(aboutBox))};
  };
  // Taken after the row was clicked and the focus set, so the requests sent up to here drop out of
  // the differences.
  const Observed before = observe();

  // The Enter key of the keypad arrives with the keypad modifier on a real keyboard, so the rule
  // has to accept it with that modifier set.
  const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
  QTest::keyClick(focus, Qt::Key(key), modifiers);

  const Observed after = observe();
  // Apply counts here too: it sends the settings once and a discovery as well, so both differences
  // are 1 for it.
  QCOMPARE(after.discoveries - before.discoveries,
           effect == Effect::Rediscovers || effect == Effect::SendsSettings ? 1 : 0);
  QCOMPARE(after.settingsSent - before.settingsSent, effect == Effect::SendsSettings ? 1 : 0);
  QCOMPARE(after.urlsOpened - before.urlsOpened, effect == Effect::OpensWebPage ? 1 : 0);
  QCOMPARE(after.dialogsShown - before.dialogsShown, effect == Effect::ShowsAbout ? 1 : 0);
  QCOMPARE(answerer.seen().size(), after.dialogsShown);  // no message came up
  // Ends is the one effect that closes the window.
  QCOMPARE(harness.window->isVisible(), effect != Effect::Ends);
  if (effect == Effect::Ends) {
    QCOMPARE(harness.window->result(), int(QDialog::Accepted));
  } else {
    // The window's focus, which it has again once the desktop makes it active after the
    // About box.
    QCOMPARE(harness.window->focusWidget(), focus);
  }
}

void EnterRuleTest::shouldRunOncePerKeyDownAutoRepeatsIncluded() {
  WindowHarness harness;
  harness.Open();
  QWidget* refresh = harness.Find("refreshListButton");
  refresh->setFocus();

  // One first press and two repeats of a key held down, with no release between them. The events
  // are built by hand to set the repeat flag.
  for (bool autoRepeat : {false, true, true}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                    autoRepeat);
    QApplication::sendEvent(refresh, &press);
  }

  // One discovery from opening the window and one for each of the three key events, so repeats are
  // neither dropped nor merged.
  QCOMPARE(harness.RequestsSent(0), 1 + 3);
  QCOMPARE(QApplication::focusWidget(), refresh);
  QVERIFY(refresh->isEnabled());
}

void EnterRuleTest::shouldLeaveTheFocusOnTheButtonThatRan_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("key");  // 0: a mouse click
  QTest::addColumn<int>("command");  // the request the button's operation sends
  QTest::newRow("a click on Refresh list") << "refreshListButton" << 0 << 0;
  QTest::newRow("Space on Refresh list") << "refreshListButton" << int(Qt::Key_Space) << 0;
  QTest::newRow("a click on Apply") << "applyButton" << 0 << 19;
  QTest::newRow("Space on Apply") << "applyButton" << int(Qt::Key_Space) << 19;
  QTest::newRow("Enter on Apply") << "applyButton" << int(Qt::Key_Return) << 19;
}

// Runs the button twice: first as the row says, then with Enter on whatever has the focus. Had the
// focus moved, the second key would run another control and the count would stay at 1.
void EnterRuleTest::shouldLeaveTheFocusOnTheButtonThatRan() {
  QFETCH(QString, button);
  QFETCH(int, key);
  QFETCH(int, command);
  WindowHarness harness;
  harness.AddDevice(1);
  harness.Open();
  harness.ClickRow(0);
  const ModalAnswerer answerer;
  QWidget* pressed = harness.Find(button.toLatin1().constData());
  // Opening the window has already sent a discovery, so the count for request 0 does not start at
  // zero.
  const int before = harness.RequestsSent(static_cast<std::uint16_t>(command));

  if (key == 0) {
    QTest::mouseClick(pressed, Qt::LeftButton);
  } else {
    pressed->setFocus();
    QTest::keyClick(pressed, Qt::Key(key));
  }
  QCOMPARE(QApplication::focusWidget(), pressed);
  // Sent to the focused widget and not to the button by name, as a real key would be.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

  QCOMPARE(harness.RequestsSent(static_cast<std::uint16_t>(command)) - before, 2);
  QCOMPARE(answerer.seen(), QStringList());  // no About box
  QCOMPARE(QApplication::focusWidget(), pressed);
}

// Tried on Quit because its effect is plain to see: if Alt+Enter counted as Enter, the window
// would be gone.
void EnterRuleTest::shouldNotTakeAltEnterForEnter() {
  WindowHarness harness;
  harness.Open();
  QWidget* quit = harness.Find("quitButton");
  quit->setFocus();

  QTest::keyClick(quit, Qt::Key_Return, Qt::AltModifier);

  QVERIFY(harness.window->isVisible());
}

// In a dialog, Qt makes push buttons auto-default unless told otherwise, and such a button can
// take Enter from another control. Both properties therefore have to be off on each button.
void EnterRuleTest::shouldHaveNoDefaultButton() {
  WindowHarness harness;
  harness.Open();
  const QList<QPushButton*> buttons = harness.window->findChildren<QPushButton*>();
  // Keeps the loop from passing on an empty list, and makes a button added later fail here until
  // the count is changed.
  QCOMPARE(buttons.size(), 5);
  for (const QPushButton* button : buttons) {
    QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->text()));
  }
}

QTEST_MAIN(EnterRuleTest)
#include "enter_rule_test.moc"
