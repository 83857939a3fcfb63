// SPDX-License-Identifier: MIT
// The application object, as desktops see it, and what the program answers on its command
// line before it starts one.
#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>

#include <vector>

#include "ui/device_tool_app.h"
#include "ui/help_and_version.h"

using veltrane::ui::CDeviceToolApp;
using veltrane::ui::HelpOrVersionText;

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldNameTheMenuEntryThatStartsIt();
  void shouldAnswerHelpAndVersionInsteadOfOpeningTheWindow_data();
  void shouldAnswerHelpAndVersionInsteadOfOpeningTheWindow();
};

// Docks and task bars (on Wayland, through the window's app id) find the menu entry, and so
// the icon and the name, by the desktop file name.
void ApplicationTest::shouldNameTheMenuEntryThatStartsIt() {
  int argc = 1;
  char program[] = "veltrane";
  char* argv[] = {program, nullptr};
  const CDeviceToolApp app(argc, argv);

  const QString entry = QGuiApplication::desktopFileName() + QStringLiteral(".desktop");
  QVERIFY2(QFileInfo::exists(QStringLiteral(VELTRANE_PACKAGING_DIR "/") + entry),
           qPrintable(entry + QStringLiteral(" is not the menu entry in packaging/")));
}

namespace {
const QString kUsageStart = QStringLiteral("Usage: veltrane [--help | --version]\n");
const QString kVersion = QStringLiteral("veltrane " VELTRANE_VERSION "\n");
const QString kNoText = QStringLiteral("(the window)");
}  // namespace

void ApplicationTest::shouldAnswerHelpAndVersionInsteadOfOpeningTheWindow_data() {
  QTest::addColumn<QStringList>("arguments");  // after the program's path
  QTest::addColumn<QString>("printed");        // the start of the text, or kNoText
  QTest::newRow("--help") << QStringList{"--help"} << kUsageStart;
  QTest::newRow("--version") << QStringList{"--version"} << kVersion;
  QTest::newRow("after an ignored argument") << QStringList{"-style", "fusion", "--version"} << kVersion;
  QTest::newRow("the first of the two") << QStringList{"--version", "--help"} << kVersion;
  QTest::newRow("no arguments") << QStringList{} << kNoText;
  QTest::newRow("others are ignored") << QStringList{"--verbose", "help", "-version", "--help=x"}
                                      << kNoText;
}

// Both answer before Qt starts (ui.help_without_display runs the program so), and the usage
// points to the command line and the manual page.
void ApplicationTest::shouldAnswerHelpAndVersionInsteadOfOpeningTheWindow() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, printed);
  std::vector<QByteArray> texts{"veltrane"};
  for (const QString& argument : arguments) texts.push_back(argument.toUtf8());
  std::vector<const char*> argv;
  for (const QByteArray& text : texts) argv.push_back(text.constData());
  argv.push_back(nullptr);

  const auto text = HelpOrVersionText(static_cast<int>(texts.size()), argv.data());

  if (printed == kNoText) {
    QVERIFY2(!text, text ? text->c_str() : "");
    return;
  }
  QVERIFY(text);
  const QString answer = QString::fromStdString(*text);
  QVERIFY2(answer.startsWith(printed), qPrintable(answer));
  if (printed == kUsageStart) {
    QVERIFY2(answer.contains("veltrane-cli --help") && answer.contains("man veltrane"),
             qPrintable(answer));
  }
}

QTEST_APPLESS_MAIN(ApplicationTest)
#include "application_test.moc"
