// SPDX-License-Identifier: MIT
// What the window shows besides itself: its messages, the warning before doubtful settings
// are sent, the About box by both routes, and the start-up's failure when sockets do not work.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <map>

#include "tests/ui/modal_answerer.h"
#include "tests/ui/window_harness.h"
#include "ui/about_dlg.h"
#include "ui/device_tool_app.h"

using veltrane::fakes::FakeSocketLayer;
using veltrane::fakes::ModalAnswerer;
using veltrane::fakes::WindowHarness;
using veltrane::ui::CAboutDlg;
using veltrane::ui::CDeviceToolDlg;
using veltrane::ui::RunDeviceTool;

namespace {

// The program's name as message boxes show it: this test program's file name.
const QString kProgramName = QStringLiteral("messages_and_about_test");

// What a message box showed, copied while it is open, because the tests compare only after the box
// has closed. Read fills it. The transient parent is kept to compare its address with the main
// window's handle.
struct SeenMessage {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  Qt::TextFormat format = Qt::AutoText;
  bool mainWindowListed = false;  // whether a main window existed meanwhile
  Qt::WindowModality modality = Qt::NonModal;
  const QWindow* transientParent = nullptr;
};

// A dialog the program opens stays modal on top of the window it belongs to.
template <typename Seen>
void ReadModality(const QWidget& opened, Seen& seen) {
  seen.modality = opened.windowModality();
  // windowHandle() is null until a widget has its native window, so this works only on a dialog
  // that has already been shown, as those from ModalAnswerer have.
  seen.transientParent = opened.windowHandle()->transientParent();
}

// The cast is unchecked, so a test may pass on only what it knows to be a QMessageBox.
SeenMessage Read(QWidget& opened) {
  auto& box = static_cast<QMessageBox&>(opened);
  // The values go to the first six fields by position, so a field added or moved in SeenMessage
  // must be matched here. ReadModality fills the last two.
  SeenMessage seen{box.windowTitle(), box.text(), box.icon(), {}, box.textFormat(), false};
  ReadModality(box, seen);
  for (const QAbstractButton* button : box.buttons()) seen.buttons << button->text();
  for (const QWidget* widget : QApplication::topLevelWidgets()) {
    // topLevelWidgets() lists hidden windows too, so a main window that was built but never shown
    // also counts. Once one is found the flag stays true.
    seen.mainWindowListed = seen.mainWindowListed || qobject_cast<const CDeviceToolDlg*>(widget);
  }
  return seen;
}

struct SeenAbout {
  QString title;
  QStringList texts;
  QSize iconSize;
  QString okText;
  bool okIsDefault = false;
  QStringList tabStops;
  QSize size;
  QPoint centre;
  Qt::WindowModality modality = Qt::NonModal;
  const QWindow* transientParent = nullptr;
};

SeenAbout ReadAbout(QWidget& opened) {
  // Filled by position up to centre, so the order of the fields matters. For a top-level window
  // geometry() is in screen coordinates, which lets the test compare the centre with the main
  // window's.
  SeenAbout seen{opened.windowTitle(), {}, {}, {}, false, {}, opened.size(), opened.geometry().center()};
  ReadModality(opened, seen);
  for (const QLabel* label : opened.findChildren<QLabel*>()) {
    // A label with a pixmap counts as the icon and any other as text, so an added label changes
    // the number of texts the test expects.
    if (label->pixmap().isNull()) {
      seen.texts << label->text();
    } else {
      seen.iconSize = label->pixmap().size();
    }
  }
  const QList<QPushButton*> buttons = opened.findChildren<QPushButton*>();
  // With no push button or several, okText stays empty, and the comparison with "OK" then fails.
  if (buttons.size() == 1) {
    seen.okText = buttons[0]->text();
    seen.okIsDefault = buttons[0]->isDefault();
  }
  for (const QWidget* child : opened.findChildren<QWidget*>()) {
    // The policy is a set of bits: StrongFocus (11) contains TabFocus (1) and is listed, while
    // ClickFocus (2) and NoFocus (0) are not.
    if (child->focusPolicy() & Qt::TabFocus) seen.tabStops << child->metaObject()->className();
  }
  return seen;
}

}  // namespace

class MessagesAndAboutTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldShowAMessageAsGivenWithOneOkAndTheWarningIcon_data();
  void shouldShowAMessageAsGivenWithOneOkAndTheWarningIcon();
  void shouldAskBeforeSendingSettingsTheCheckFoundFaultWith_data();
  void shouldAskBeforeSendingSettingsTheCheckFoundFaultWith();
  void shouldWarnBeforeApplyWhenOtherDevicesAnswerWithTheMac();
  void shouldShowTheAboutBox_data();
  void shouldShowTheAboutBox();
  void shouldCloseTheAboutBox_data();
  void shouldCloseTheAboutBox();
  void shouldEndWithoutAWindowWhenSocketsDoNotWork();
  void shouldCheckSocketsThenRunTheWindowUntilItEnds_data();
  void shouldCheckSocketsThenRunTheWindowUntilItEnds();
};

void MessagesAndAboutTest::shouldShowAMessageAsGivenWithOneOkAndTheWarningIcon_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("a time-out") << "Time out:get system info!";
  QTest::newRow("a trailing line feed is kept") << "Creating Server socket failed!\n";
  QTest::newRow("markup stays text") << "<b>not bold</b>";
}

void MessagesAndAboutTest::shouldShowAMessageAsGivenWithOneOkAndTheWarningIcon() {
  QFETCH(QString, text);
  WindowHarness harness;
  CDeviceToolDlg& window = harness.Open();
  QList<SeenMessage> seen;
  // Declared after `seen`, so it is destroyed first and its lambda never writes to a list that is
  // gone.
  const ModalAnswerer answerer([&](QWidget& box) {
    seen << Read(box);
    QTest::keyClick(&box, Qt::Key_Return);
  });

  window.ShowMessage(text.toStdString());

  // A failed QCOMPARE leaves the test function, so seen[0] is not reached when no box appeared.
  QCOMPARE(seen.size(), 1);
  QCOMPARE(seen[0].text, text);
  QCOMPARE(seen[0].title, kProgramName);
  QCOMPARE(seen[0].icon, QMessageBox::Warning);
  QCOMPARE(seen[0].buttons, QStringList{"OK"});
  // text() returns the markup unchanged under rich text as well, so only the format proves that
  // "<b>" is shown as characters.
  QCOMPARE(seen[0].format, Qt::PlainText);
  QCOMPARE(seen[0].modality, Qt::ApplicationModal);
  QCOMPARE(seen[0].transientParent, window.windowHandle());
}

void MessagesAndAboutTest::shouldAskBeforeSendingSettingsTheCheckFoundFaultWith_data() {
  QTest::addColumn<QString>("answer");  // a button's caption, or a key
  QTest::addColumn<bool>("confirmed");
  QTest::newRow("Apply anyway") << "Apply anyway" << true;
  QTest::newRow("Cancel") << "Cancel" << false;
  QTest::newRow("Esc") << "Esc" << false;
  QTest::newRow("Enter takes the default") << "Enter" << false;
}

void MessagesAndAboutTest::shouldAskBeforeSendingSettingsTheCheckFoundFaultWith() {
  QFETCH(QString, answer);
  QFETCH(bool, confirmed);
  WindowHarness harness;
  CDeviceToolDlg& window = harness.Open();
  QList<SeenMessage> seen;
  QString defaultButton;
  Qt::WindowModality modality = Qt::NonModal;
  const QWidget* parent = nullptr;
  const ModalAnswerer answerer([&](QWidget& opened) {
    seen << Read(opened);
    auto& box = static_cast<QMessageBox&>(opened);
    // A box without a default button yields an empty string, which fails the later comparison
    // instead of crashing here.
    defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
    modality = box.windowModality();
    parent = box.parentWidget();
    if (answer == "Esc") return QTest::keyClick(&box, Qt::Key_Escape);
    if (answer == "Enter") return QTest::keyClick(&box, Qt::Key_Return);
    // The answer must equal a caption exactly. If none matched, the box would stay open, and since
    // Look does not hand over the same widget twice, ConfirmSettings would go on waiting.
    for (QAbstractButton* button : box.buttons()) {
      if (button->text() == answer) QTest::mouseClick(button, Qt::LeftButton);
    }
  });

  const bool result = window.ConfirmSettings(
      {"The subnet mask is empty.", "The IP address 10.9.0.5 is <b>outside</b> every network."});

  QCOMPARE(result, confirmed);
  QCOMPARE(seen.size(), 1);
  // The heading and each fault are separated by an empty line, and no line feed follows the last
  // fault.
  QCOMPARE(seen[0].text,
           QStringLiteral("Please check these settings before they are sent to the device:\n"
                          "\n\u2022 The subnet mask is empty.\n"
                          "\n\u2022 The IP address 10.9.0.5 is <b>outside</b> every network."));
  QCOMPARE(seen[0].format, Qt::PlainText);
  QCOMPARE(seen[0].title, kProgramName);
  QCOMPARE(seen[0].icon, QMessageBox::Warning);
  QCOMPARE(seen[0].buttons, (QStringList{"Apply anyway", "Cancel"}));
  QCOMPARE(defaultButton, QStringLiteral("Cancel"));
  // Unlike the box of ShowMessage, which is application modal, this one blocks only the window it
  // belongs to.
  QCOMPARE(modality, Qt::WindowModal);
  QCOMPARE(parent, &window);
}

// Two devices answer with one MAC, each from its own address, a third with its own: the
// update to the first would change the second too, whatever its settings.
void MessagesAndAboutTest::shouldWarnBeforeApplyWhenOtherDevicesAnswerWithTheMac() {
  WindowHarness harness;
  auto first = WindowHarness::NumberedDevice(1);
  first.address = 0x0A000001;
  auto second = WindowHarness::NumberedDevice(1);
  second.announcement = veltrane::fakes::Announcement(second.mac, "Device-1b", "10.0.0.2");
  second.address = 0x0A000002;
  auto third = WindowHarness::NumberedDevice(3);
  third.address = 0x0A000003;
  for (auto& device : {first, second, third}) harness.devices.Add(device);
  harness.Open();
  harness.ClickRow(0);
  QStringList texts;
  const ModalAnswerer answerer([&](QWidget& opened) {
    texts << Read(opened).text;
    for (QAbstractButton* button : static_cast<QMessageBox&>(opened).buttons()) {
      if (button->text() == "Cancel") QTest::mouseClick(button, Qt::LeftButton);
    }
  });

  QTest::mouseClick(harness.Find<QPushButton>("applyButton"), Qt::LeftButton);

  QCOMPARE(texts, QStringList{QStringLiteral(
                      "Please check these settings before they are sent to the device:\n"
                      "\n\u2022 Another listed device answers with the MAC address 02:00:00:00:00:01 too: "
                      "the update would change both devices.")});
  QCOMPARE(harness.RequestsSent(19), 0);
}

void MessagesAndAboutTest::shouldShowTheAboutBox_data() {
  QTest::addColumn<QString>("route");
  QTest::newRow("the About button") << "click";
  QTest::newRow("Enter on About") << "enter";
  QTest::newRow("the window's menu") << "menu";
}

void MessagesAndAboutTest::shouldShowTheAboutBox() {
  QFETCH(QString, route);
  WindowHarness harness;
  CDeviceToolDlg& window = harness.Open();
  QWidget* about = harness.Find("aboutButton");
  QStringList menuItems;
  QList<SeenAbout> seen;
  const ModalAnswerer answerer([&](QWidget& opened) {
    // On the menu route the lambda is called twice: first with the popup menu, where Down
    // highlights the first item and Return triggers it, then with the About box that this opens.
    if (auto* menu = qobject_cast<QMenu*>(&opened)) {
      for (const QAction* action : menu->actions()) menuItems << action->text();
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
      return;
    }
    QVERIFY(qobject_cast<CAboutDlg*>(&opened) != nullptr);
    seen << ReadAbout(opened);
    QTest::keyClick(&opened, Qt::Key_Escape);
  });

  if (route == "click") QTest::mouseClick(about, Qt::LeftButton);
  if (route == "enter") {
    about->setFocus();
    QTest::keyClick(about, Qt::Key_Return);
  }
  if (route == "menu") {
    // A right click on the window's background, inside the "Basic information" frame.
    const QPoint background = harness.Find("ipStatusField")->geometry().bottomLeft() + QPoint(0, 8);
    // The click goes to the QWindow, not to a widget, because only then does Qt derive a context
    // menu event from the right button as it does for a real click.
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, background);
  }

  if (route == "menu") QCOMPARE(menuItems, QStringList{"About Pellion"});
  QCOMPARE(seen.size(), 1);
  QCOMPARE(seen[0].title, QStringLiteral("About"));
  QCOMPARE(seen[0].texts.size(), 2);
  QVERIFY(seen[0].texts.contains(QStringLiteral("Veltrane V1.2")));
  // Exactly one of the two texts holds a whole number from 2000 to 2099. Neither check depends on
  // the order in which the labels are found.
  QVERIFY(seen[0].texts.filter(QRegularExpression(QStringLiteral("\\b20\\d\\d\\b"))).size() == 1);
  QCOMPARE(seen[0].iconSize, QSize(32, 32));
  QCOMPARE(seen[0].okText, QStringLiteral("OK"));
  QVERIFY(seen[0].okIsDefault);
  QCOMPARE(seen[0].tabStops, QStringList{"QPushButton"});
  const QPoint offCentre = seen[0].centre - window.geometry().center();
  // Centres are rounded to whole pixels, so a little slack is needed: one pixel off both ways
  // gives 2 and passes, two and one give 3 and fail.
  QVERIFY2(offCentre.manhattanLength() <= 2, "centred over the main window");
  QCOMPARE(seen[0].modality, Qt::ApplicationModal);
  QCOMPARE(seen[0].transientParent, window.windowHandle());
  // Esc also ends the main window, so this shows that the key closed the About box alone.
  QVERIFY(window.isVisible());
}

void MessagesAndAboutTest::shouldCloseTheAboutBox_data() {
  QTest::addColumn<int>("key");  // 0: a click on OK
  QTest::newRow("OK") << 0;
  QTest::newRow("Enter") << int(Qt::Key_Return);
  QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void MessagesAndAboutTest::shouldCloseTheAboutBox() {
  QFETCH(int, key);
  WindowHarness harness;
  harness.Open();
  // Starts as true so that the test fails if no dialog ever opens.
  bool stillOpen = true;
  const ModalAnswerer answerer([&](QWidget& opened) {
    if (key == 0) {
      QTest::mouseClick(opened.findChild<QPushButton*>(), Qt::LeftButton);
    } else {
      QTest::keyClick(&opened, Qt::Key(key));
    }
    stillOpen = opened.isVisible();
    // A box that ignored the input is closed here, so that the test fails on the check below
    // instead of waiting for ever.
    if (stillOpen) ModalAnswerer::Dismiss(opened);
  });

  QTest::mouseClick(harness.Find("aboutButton"), Qt::LeftButton);

  QVERIFY(!stillOpen);
  QVERIFY(harness.window->isVisible());
}

void MessagesAndAboutTest::shouldEndWithoutAWindowWhenSocketsDoNotWork() {
  FakeSocketLayer sockets;
  sockets.fail.datagramSocket = true;
  QList<SeenMessage> seen;
  const ModalAnswerer answerer([&](QWidget& box) {
    seen << Read(box);
    ModalAnswerer::Dismiss(box);
  });

  const int status = RunDeviceTool(sockets);

  QVERIFY(status != 0);
  QCOMPARE(seen.size(), 1);
  QCOMPARE(seen[0].text, QStringLiteral("Windows socket initialization failed。"));
  QCOMPARE(seen[0].title, kProgramName);
  QCOMPARE(seen[0].icon, QMessageBox::Warning);
  // No main window had even been built when the message appeared, not merely none shown.
  QVERIFY(!seen[0].mainWindowListed);
  QCOMPARE(sockets.sent().size(), 0u);
}

void MessagesAndAboutTest::shouldCheckSocketsThenRunTheWindowUntilItEnds_data() {
  QTest::addColumn<QString>("end");
  QTest::newRow("Quit") << "quit";
  QTest::newRow("Esc") << "esc";
  QTest::newRow("the close box") << "close";
}

void MessagesAndAboutTest::shouldCheckSocketsThenRunTheWindowUntilItEnds() {
  QFETCH(QString, end);
  // Each row's `end` needs an entry here, since at() throws for an unknown key.
  const std::map<QString, std::function<void(QWidget&)>> ends{
      {"quit", [](QWidget& window) {
         QTest::keyClick(window.findChild<QWidget*>(QStringLiteral("quitButton")), Qt::Key_Space);
       }},
      {"esc", [](QWidget& window) { QTest::keyClick(&window, Qt::Key_Escape); }},
      {"close", [](QWidget& window) { window.close(); }},
  };
  FakeSocketLayer sockets;
  const ModalAnswerer answerer;  // would answer, and list, any dialog opened on the way
  QStringList shown;
  // Type and modality start with values other than the expected ones, so the checks fail unless
  // the timer's lambda has read a window.
  Qt::WindowType type = Qt::Widget;
  Qt::WindowModality modality = Qt::ApplicationModal;
  const QWindow* transientParent = nullptr;
  // The window is an ordinary top-level window, not a modal dialog: found among the shown ones.
  QTimer endOnceShown;
  connect(&endOnceShown, &QTimer::timeout, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible()) continue;
      // Stopped before the window is ended, so that no later tick records or ends a second one.
      endOnceShown.stop();
      shown << QString::fromLatin1(window->metaObject()->className());
      type = window->windowType();
      modality = window->windowModality();
      transientParent = window->windowHandle()->transientParent();
      ends.at(end)(*window);
      return;
    }
  });
  // Started before RunDeviceTool, which blocks until the window ends; the ticks arrive in the
  // event loop it runs.
  endOnceShown.start(1);

  const int status = RunDeviceTool(sockets);

  QCOMPARE(status, 0);
  QCOMPARE(shown, QStringList{QString::fromLatin1(CDeviceToolDlg::staticMetaObject.className())});
  QCOMPARE(type, Qt::Window);
  QCOMPARE(modality, Qt::NonModal);
  QCOMPARE(transientParent, nullptr);
  QCOMPARE(answerer.seen(), QStringList{});
  // The check's socket is opened and closed before anything else happens.
  QCOMPARE(sockets.calls().at(0), std::string("Open udp 3"));
  QCOMPARE(sockets.calls().at(1), std::string("Close 3"));
  QCOMPARE(sockets.sent().size(), 1u);  // the first discovery
  // The discovery's socket has been closed by now as well, not only the one of the check.
  QCOMPARE(sockets.openSockets(), 0u);
}

QTEST_MAIN(MessagesAndAboutTest)
#include "messages_and_about_test.moc"
