// SPDX-License-Identifier: MIT
// F1 opens the help through the desktop: the README where it is installed beside the program,
// the manual page where it is not, and a message saying where to read it when nothing could
// open either, also where xdg-open starts and then finds nothing to open it with.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tests/ui/bare_desktop.h"
#include "tests/ui/modal_answerer.h"
#include "tests/ui/window_harness.h"
#include "ui/help_key.h"

using veltrane::fakes::BareDesktop;
using veltrane::fakes::ModalAnswerer;
using veltrane::fakes::WindowHarness;
using veltrane::ui::HelpAddress;
using veltrane::ui::HelpKey;

namespace {

const QUrl kManualPage(QStringLiteral("man:veltrane(1)"));

// Presses F1 on `focus` in the window; the desktop answers `opens`. Returns the addresses
// handed to the desktop and the texts of the messages shown.
struct Pressed {
  QList<QUrl> opened;
  QStringList messages;
};
Pressed PressF1(WindowHarness& harness, const char* focus, bool opens) {
  Pressed pressed;
  harness.window->findChild<HelpKey*>()->SetOpener([&, opens](const QUrl& url, std::function<void()> notOpened) {
    pressed.opened << url;
    if (!opens) notOpened();
  });
  QWidget* control = harness.Find(focus);
  control->setFocus();
  const ModalAnswerer answerer([&](QWidget& opened) {
    auto& box = static_cast<QMessageBox&>(opened);
    pressed.messages << box.text();
    QCOMPARE(box.icon(), QMessageBox::Warning);
    QCOMPARE(box.parentWidget(), harness.window.get());
    ModalAnswerer::Dismiss(opened);
  });
  QTest::keyClick(control, Qt::Key_F1);
  // The message opens without holding anything up; the answerer deals with it meanwhile.
  if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; })) {
    qWarning("the message stayed open");
  }
  return pressed;
}

// Presses F1 on "Refresh list" with the desktop's own opener. Returns the texts of the
// messages shown once every xdg-open it started has ended and been heard.
QStringList PressF1AtTheDesktop(WindowHarness& harness) {
  QStringList messages;
  const ModalAnswerer answerer([&](QWidget& opened) {
    messages << static_cast<QMessageBox&>(opened).text();
    ModalAnswerer::Dismiss(opened);
  });
  const auto* helpKey = harness.window->findChild<HelpKey*>();
  QTest::keyClick(harness.Find("refreshListButton"), Qt::Key_F1);
  if (!QTest::qWaitFor([&] {
        return helpKey->findChildren<QProcess*>().isEmpty() && QApplication::activeModalWidget() == nullptr;
      })) {
    qWarning("xdg-open did not end, or its message stayed open");
  }
  return messages;
}

const QString kNotOpened =
    QStringLiteral("Nothing could open the help (man:veltrane(1)). In a terminal, man veltrane shows it.");

}  // namespace

class HelpKeyTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldHandTheHelpToTheDesktopOnF1_data();
  void shouldHandTheHelpToTheDesktopOnF1();
  void shouldSayWhereToReadItWhenNothingOpensIt();
  void shouldHearHowXdgOpenEnded_data();
  void shouldHearHowXdgOpenEnded();
  void shouldLetXdgOpenOutliveTheWindow();
  void shouldFindTheReadmeInstalledBesideTheProgram_data();
  void shouldFindTheReadmeInstalledBesideTheProgram();
};

void HelpKeyTest::shouldHandTheHelpToTheDesktopOnF1_data() {
  QTest::addColumn<QString>("focus");
  QTest::newRow("on a button") << "refreshListButton";
  QTest::newRow("in the device list") << "deviceList";
  QTest::newRow("in an address entry") << "ipAddressEntry";
  QTest::newRow("in the protocol choice") << "protocolCombo";
}

// The test program has no README beside it, as a build tree has none: the manual page.
void HelpKeyTest::shouldHandTheHelpToTheDesktopOnF1() {
  QFETCH(QString, focus);
  WindowHarness harness;
  harness.AddDevice(1);
  harness.Open();
  harness.ClickRow(0);  // the address entries take the focus once a device is shown

  const Pressed pressed = PressF1(harness, focus.toLatin1().constData(), true);

  QCOMPARE(pressed.opened, QList<QUrl>{kManualPage});
  QCOMPARE(pressed.messages, QStringList{});
  QCOMPARE(harness.RequestsSent(0), 1);  // nothing else happened: no refresh
}

void HelpKeyTest::shouldSayWhereToReadItWhenNothingOpensIt() {
  WindowHarness harness;
  harness.Open();

  const Pressed pressed = PressF1(harness, "refreshListButton", false);

  QCOMPARE(pressed.opened, QList<QUrl>{kManualPage});
  QCOMPARE(pressed.messages,
           QStringList{"Nothing could open the help (man:veltrane(1)). In a terminal, man veltrane "
                       "shows it."});
  QVERIFY(harness.window->isVisible());
}

// xdg-open starts, but finds nothing to open the help with: the desktop's start counts for
// nothing, only how xdg-open ended.
void HelpKeyTest::shouldHearHowXdgOpenEnded_data() {
  QTest::addColumn<QByteArray>("xdgOpen");  // the script's end; empty: no xdg-open on PATH
  QTest::addColumn<QStringList>("messages");
  QTest::newRow("opened it") << QByteArray("exit 0") << QStringList{};
  QTest::newRow("no program for it") << QByteArray("exit 3") << QStringList{kNotOpened};
  QTest::newRow("the program failed") << QByteArray("exit 4") << QStringList{kNotOpened};
  QTest::newRow("killed") << QByteArray("kill -KILL $$") << QStringList{kNotOpened};
  QTest::newRow("no xdg-open, nothing else either") << QByteArray() << QStringList{kNotOpened};
}

void HelpKeyTest::shouldHearHowXdgOpenEnded() {
  QFETCH(QByteArray, xdgOpen);
  QFETCH(QStringList, messages);
  BareDesktop desktop;
  if (!xdgOpen.isEmpty()) {
    desktop.AddProgram(QStringLiteral("xdg-open"), "printf '%s\\n' \"$*\" >> \"$0.args\"\n" + xdgOpen + "\n");
  }
  WindowHarness harness;
  harness.Open();

  QCOMPARE(PressF1AtTheDesktop(harness), messages);

  QFile args(desktop.folder() + QStringLiteral("/xdg-open.args"));
  QCOMPARE(args.open(QIODevice::ReadOnly) ? args.readAll() : QByteArray(),
           xdgOpen.isEmpty() ? QByteArray() : QByteArray("man:veltrane(1)\n"));
  QVERIFY(harness.window->isVisible());
}

// An xdg-open that waits for the program it started, here until the test lets it end: the
// window closes without ending it.
void HelpKeyTest::shouldLetXdgOpenOutliveTheWindow() {
  BareDesktop desktop;
  desktop.AddProgram(QStringLiteral("xdg-open"),
                     "PATH=/usr/bin:/bin  # the desktop's PATH has xdg-open alone\n"
                     "i=0\nwhile [ ! -e \"$0.go\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i + 1)); done\n"
                     "[ -e \"$0.go\" ]\n");
  QProcess* opening = nullptr;
  {
    WindowHarness harness;
    harness.Open();
    QTest::keyClick(harness.Find("refreshListButton"), Qt::Key_F1);
    const auto processes = harness.window->findChild<HelpKey*>()->findChildren<QProcess*>();
    QCOMPARE(processes.size(), 1);
    opening = processes.front();
    QVERIFY(opening->waitForStarted());
  }
  QCOMPARE(opening->parent(), nullptr);
  QCOMPARE(opening->state(), QProcess::Running);
  QFile go(desktop.folder() + QStringLiteral("/xdg-open.go"));
  QVERIFY(go.open(QIODevice::WriteOnly));
  QVERIFY(opening->waitForFinished(30000));
  QCOMPARE(opening->exitStatus(), QProcess::NormalExit);
  QCOMPARE(opening->exitCode(), 0);
  delete opening;
}

void HelpKeyTest::shouldFindTheReadmeInstalledBesideTheProgram_data() {
  QTest::addColumn<QString>("readme");  // made under the prefix; empty: none
  QTest::addColumn<bool>("found");
  QTest::newRow("installed") << "share/doc/veltrane/README.md" << true;
  QTest::newRow("not installed") << "" << false;
  QTest::newRow("a folder of that name") << "share/doc/veltrane/README.md/" << false;
  QTest::newRow("another package's README") << "share/doc/other/README.md" << false;
}

void HelpKeyTest::shouldFindTheReadmeInstalledBesideTheProgram() {
  QFETCH(QString, readme);
  QFETCH(bool, found);
  const QTemporaryDir prefix;
  QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
  if (readme.endsWith('/')) {
    QVERIFY(QDir(prefix.path()).mkpath(readme));
  } else if (!readme.isEmpty()) {
    QVERIFY(QDir(prefix.path()).mkpath(QFileInfo(readme).path()));
    QFile file(prefix.filePath(readme));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }

  const QUrl address = HelpAddress(prefix.filePath(QStringLiteral("bin")));

  QCOMPARE(address, found ? QUrl::fromLocalFile(prefix.filePath(readme)) : kManualPage);
}

QTEST_MAIN(HelpKeyTest)
#include "help_key_test.moc"
