// SPDX-License-Identifier: MIT
// "Save list as…" in a device row's menu: the file chosen, its format by its name, what it
// holds, and a save that fails.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tests/ui/modal_answerer.h"
#include "tests/ui/window_harness.h"

using veltrane::testing::ModalAnswerer;
using veltrane::testing::WindowHarness;

namespace {

// The list as saved, written out by hand: a name with a comma and quotes, and a device that
// reports a web scheme the window does not open, so it has no web address.
const QByteArray kCsv =
    "name,ip,mac,web_url,interfaces\r\n"
    "\"Lab, \"\"B\"\"\",10.0.0.1,02:00:00:00:00:01,http://10.0.0.1:80,eth0\r\n"
    "Device-2,10.0.0.2,02:00:00:00:00:02,,eth0\r\n";
const QByteArray kJson =
    "[\n"
    "  {\"name\": \"Lab, \\\"B\\\"\", \"ip\": \"10.0.0.1\", \"mac\": \"02:00:00:00:00:01\", "
    "\"webUrl\": \"http://10.0.0.1:80\", \"interfaces\": [\"eth0\"]},\n"
    "  {\"name\": \"Device-2\", \"ip\": \"10.0.0.2\", \"mac\": \"02:00:00:00:00:02\", "
    "\"webUrl\": \"\", \"interfaces\": [\"eth0\"]}\n"
    "]\n";

// Device 1 named `Lab, "B"`; device 2 announced in the second form with web scheme 7. Both
// answer on the fake's interface, which the workstation names eth0.
void AddTheTwoDevices(WindowHarness& harness) {
  harness.sockets.interfaces = {{.index = veltrane::testing::FakeSocketLayer::kDefaultInterface, .name = "eth0"}};
  auto lab = WindowHarness::NumberedDevice(1);
  lab.announcement = veltrane::testing::Announcement(lab.mac, "Lab, \"B\"", "10.0.0.1");
  harness.devices.Add(lab);
  auto second = WindowHarness::NumberedDevice(2);
  second.announcement = veltrane::testing::DatagramBytes(54)
                            .At(6, {0x02, 0x00, 0x00, 0x00, 0x00, 0x02})
                            .At(12, "0102")
                            .At(16, "Device-2")
                            .At(32, "10.0.0.2")
                            .At(48, {0x50, 0x00})  // web port 80
                            .At(50, {0x07, 0x03});  // web scheme 7, form 3
  harness.devices.Add(second);
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Opens device 2's menu and picks "Save list as…"; the file dialog answers `chosen`. Returns
// the texts of the message boxes shown.
QStringList SaveAs(WindowHarness& harness, const QString& chosen) {
  QList<QWidget*> askedOver;
  harness.window->SetListFileChooser([&](QWidget& parent) {
    askedOver << &parent;
    return chosen;
  });
  QStringList messages;
  const ModalAnswerer answerer([&](QWidget& opened) {
    if (auto* menu = qobject_cast<QMenu*>(&opened)) {
      const auto actions = menu->actions();
      const auto save = std::find_if(actions.begin(), actions.end(),
                                     [](const QAction* a) { return a->text() == "Save list as…"; });
      // Clicked once this answer is over, so that the answerer sees the message box that may
      // follow inside the click.
      const QPoint item = menu->actionGeometry(*save).center();
      QTimer::singleShot(0, menu, [menu, item] { QTest::mouseClick(menu, Qt::LeftButton, {}, item); });
      return;
    }
    auto& box = static_cast<QMessageBox&>(opened);
    messages << box.text();
    QCOMPARE(box.icon(), QMessageBox::Warning);
    ModalAnswerer::Dismiss(opened);
  });
  harness.RightClickRow(1);
  // Once, over the main window.
  if (askedOver != QList<QWidget*>{harness.window.get()}) messages << QStringLiteral("the file dialog");
  return messages;
}

}  // namespace

class SaveListTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldSaveTheListInTheFormatItsNameSays_data();
  void shouldSaveTheListInTheFormatItsNameSays();
  void shouldWriteNothingWhenTheUserCancels();
  void shouldTellWhyTheListCouldNotBeSaved_data();
  void shouldTellWhyTheListCouldNotBeSaved();
};

void SaveListTest::shouldSaveTheListInTheFormatItsNameSays_data() {
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QString>("written");
  QTest::addColumn<QByteArray>("content");
  QTest::newRow("CSV") << "devices.csv" << "devices.csv" << kCsv;
  QTest::newRow("JSON") << "devices.json" << "devices.json" << kJson;
  QTest::newRow("JSON in capitals") << "DEVICES.JSON" << "DEVICES.JSON" << kJson;
  QTest::newRow("no extension: CSV") << "devices" << "devices.csv" << kCsv;
  QTest::newRow("another extension: CSV") << "devices.txt" << "devices.txt" << kCsv;
  QTest::newRow("over a longer file") << "old.csv" << "old.csv" << kCsv;
}

void SaveListTest::shouldSaveTheListInTheFormatItsNameSays() {
  QFETCH(QString, chosen);
  QFETCH(QString, written);
  QFETCH(QByteArray, content);
  const QTemporaryDir scratch;
  QFile old(scratch.filePath("old.csv"));
  QVERIFY(old.open(QIODevice::WriteOnly));
  old.write(QByteArray(4096, 'x'));
  old.close();
  WindowHarness harness;
  AddTheTwoDevices(harness);
  harness.Open();

  const QStringList messages = SaveAs(harness, scratch.filePath(chosen));

  QCOMPARE(messages, QStringList{});
  QCOMPARE(Read(scratch.filePath(written)), content);
  QStringList left = QDir(scratch.path()).entryList(QDir::Files);
  left.removeAll("old.csv");
  left.removeAll(written);
  QCOMPARE(left, QStringList{});  // no temporary file left beside it
}

void SaveListTest::shouldWriteNothingWhenTheUserCancels() {
  const QTemporaryDir scratch;
  WindowHarness harness;
  AddTheTwoDevices(harness);
  harness.Open();
  const QString before = QDir::currentPath();
  QVERIFY(QDir::setCurrent(scratch.path()));  // where a relative name would land

  const QStringList messages = SaveAs(harness, QString());

  QVERIFY(QDir::setCurrent(before));
  QCOMPARE(messages, QStringList{});
  QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

void SaveListTest::shouldTellWhyTheListCouldNotBeSaved_data() {
  // Both fail for root too, whom permissions would not stop.
  QTest::addColumn<QString>("chosen");
  QTest::newRow("a folder inside a regular file") << "file/devices.csv";
  QTest::newRow("the name of a folder") << "folder.csv";
}

void SaveListTest::shouldTellWhyTheListCouldNotBeSaved() {
  QFETCH(QString, chosen);
  const QTemporaryDir scratch;
  QFile file(scratch.filePath("file"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("kept");
  file.close();
  QVERIFY(QDir(scratch.path()).mkdir("folder.csv"));
  WindowHarness harness;
  AddTheTwoDevices(harness);
  harness.Open();
  const QString path = scratch.filePath(chosen);

  const QStringList messages = SaveAs(harness, path);

  QCOMPARE(messages.size(), 1);
  const QString prefix = QStringLiteral("Could not save the list to %1: ").arg(path);
  QVERIFY2(messages[0].startsWith(prefix), qPrintable(messages[0]));
  QVERIFY2(messages[0].size() > prefix.size(), "the reason is given");
  QCOMPARE(Read(scratch.filePath("file")), QByteArray("kept"));
  QVERIFY(QFileInfo(scratch.filePath("folder.csv")).isDir());
  QVERIFY(harness.window->isVisible());
}

QTEST_MAIN(SaveListTest)
#include "save_list_test.moc"
