// SPDX-License-Identifier: MIT
// F1 opens the help through the desktop: the README where it is installed beside the program,
// the manual page where it is not, and a message saying where to read it when nothing could
// open either.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include "tests/ui/modal_answerer.h"
#include "tests/ui/window_harness.h"
#include "ui/help_key.h"

using veltrane::testing::ModalAnswerer;
using veltrane::testing::WindowHarness;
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
  harness.window->findChild<HelpKey*>()->SetOpener([&](const QUrl& url) {
    pressed.opened << url;
    return opens;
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
  return pressed;
}

}  // namespace

class HelpKeyTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldHandTheHelpToTheDesktopOnF1_data();
  void shouldHandTheHelpToTheDesktopOnF1();
  void shouldSayWhereToReadItWhenNothingOpensIt();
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
