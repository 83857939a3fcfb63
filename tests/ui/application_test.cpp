// SPDX-License-Identifier: MIT
// The application object, as desktops see it.
#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>

#include "ui/device_tool_app.h"

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldNameTheMenuEntryThatStartsIt();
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

QTEST_APPLESS_MAIN(ApplicationTest)
#include "application_test.moc"
