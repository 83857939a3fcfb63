// SPDX-License-Identifier: MIT
// "Save list as…" in a device row's menu: the file dialog, the file a name chosen under a
// filter stands for and its format, the question before a file is replaced, what the file
// holds, and a save that fails or is refused.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <utility>

#include "ui/device_list_file.h"

#include "tests/ui/modal_answerer.h"
#include "tests/ui/window_harness.h"

using veltrane::fakes::ModalAnswerer;
using veltrane::fakes::WindowHarness;
using veltrane::ui::DeviceListTarget;
using veltrane::ui::DeviceListTargetFor;
using veltrane::ui::DeviceListTargetProblem;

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
    "\"web_url\": \"http://10.0.0.1:80\", \"interfaces\": [\"eth0\"]},\n"
    "  {\"name\": \"Device-2\", \"ip\": \"10.0.0.2\", \"mac\": \"02:00:00:00:00:02\", "
    "\"web_url\": \"\", \"interfaces\": [\"eth0\"]}\n"
    "]\n";

// Device 1 named `Lab, "B"`; device 2 announced in the second form with web scheme 7. Both
// answer on the fake's interface, which the workstation names eth0.
void AddTheTwoDevices(WindowHarness& harness) {
  harness.sockets.interfaces = {{.index = veltrane::fakes::FakeSocketLayer::kDefaultInterface, .name = "eth0"}};
  auto lab = WindowHarness::NumberedDevice(1);
  lab.announcement = veltrane::fakes::Announcement(lab.mac, "Lab, \"B\"", "10.0.0.1");
  harness.devices.Add(lab);
  auto second = WindowHarness::NumberedDevice(2);
  second.announcement = veltrane::fakes::DatagramBytes(54)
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

const QString kCsvFilter = QStringLiteral("CSV (*.csv)");
const QString kJsonFilter = QStringLiteral("JSON (*.json)");
const QByteArray kOld(4096, 'x');

QString ReplaceQuestion(const QString& path) {
  return QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(path);
}

bool IsFifo(const QString& path) {
  struct stat status {};
  return lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// A scratch folder reached by no link, so that nothing a test makes in it stands for
// anything outside.
class Scratch {
 public:
  QString path() const { return QFileInfo(dir_.path()).canonicalFilePath(); }
  QString filePath(const QString& name) const { return path() + QLatin1Char('/') + name; }
  void Write(const QString& name, const QByteArray& content) const {
    QFile file(filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  void MakeFifo(const QString& name) const {
    QVERIFY(mkfifo(QFile::encodeName(filePath(name)).constData(), 0600) == 0);
  }
  QStringList Entries() const {
    return QDir(path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
  }

 private:
  QTemporaryDir dir_;
};

// Opens device 2's menu and picks "Save list as…"; in the file dialog, in `folder`, the user
// picks `filter` and types `typed`, or cancels where `typed` is empty; a question whether to
// replace a file gets `replace`. Returns the texts of the message boxes shown; a file dialog
// not offered as it should be shows as one more text.
// `menuItem` is the item picked; a progress box that comes up after the file dialog is left
// to its end.
QStringList SaveAs(WindowHarness& harness, const QString& folder, const QString& typed,
                   const QString& filter = kCsvFilter, bool replace = true,
                   const QString& menuItem = QStringLiteral("Save list as…")) {
  QStringList messages;
  bool dialogSeen = false;
  const ModalAnswerer answerer([&](QWidget& opened) {
    if (qobject_cast<QProgressDialog*>(&opened) != nullptr) return;
    if (auto* menu = qobject_cast<QMenu*>(&opened)) {
      const auto actions = menu->actions();
      const auto save = std::find_if(actions.begin(), actions.end(),
                                     [&](const QAction* a) { return a->text() == menuItem; });
      // Clicked once this answer is over, so that the answerer sees the dialogs that follow
      // inside the click.
      const QPoint item = menu->actionGeometry(*save).center();
      QTimer::singleShot(0, menu, [menu, item] { QTest::mouseClick(menu, Qt::LeftButton, {}, item); });
      return;
    }
    if (auto* dialog = qobject_cast<QFileDialog*>(&opened)) {
      // Back to the dialog after a box: the answer did not end it.
      if (std::exchange(dialogSeen, true)) {
        messages << QStringLiteral("the file dialog again");
        return ModalAnswerer::Dismiss(opened);
      }
      const QStringList offered = dialog->nameFilters();
      const QStringList start = dialog->selectedFiles();
      // Over the main window, CSV first, named devices.csv.
      if (dialog->parentWidget() != harness.window.get() || offered != QStringList{kCsvFilter, kJsonFilter} ||
          dialog->selectedNameFilter() != kCsvFilter || start.size() != 1 ||
          QFileInfo(start[0]).fileName() != QStringLiteral("devices.csv")) {
        messages << QStringLiteral("a file dialog not as offered");
      }
      if (typed.isEmpty()) return ModalAnswerer::Dismiss(opened);
      dialog->setDirectory(folder);
      dialog->selectNameFilter(filter);
      dialog->selectFile(typed);
      // As its Save button does, once this answer is over, like the menu's click.
      QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
      return;
    }
    auto& box = static_cast<QMessageBox&>(opened);
    messages << box.text();
    QCOMPARE(box.icon(), QMessageBox::Warning);
    const auto buttons = box.buttons();
    const auto answer = std::find_if(buttons.begin(), buttons.end(), [&](QAbstractButton* button) {
      return button->text() == (replace ? QStringLiteral("Replace") : QStringLiteral("Cancel"));
    });
    if (answer == buttons.end()) return ModalAnswerer::Dismiss(opened);
    (*answer)->click();
  });
  harness.RightClickRow(1);
  return messages;
}

}  // namespace

class SaveListTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldNameTheFileAsTheFilterSays_data();
  void shouldNameTheFileAsTheFilterSays();
  void shouldRefuseWhatIsNoRegularFile_data();
  void shouldRefuseWhatIsNoRegularFile();
  void shouldSaveTheListInTheFormatTheFilterSays_data();
  void shouldSaveTheListInTheFormatTheFilterSays();
  void shouldWriteNothingWhenTheUserCancels();
  void shouldSaveTheDetailsOfEachDeviceAskedInTurn();
  void shouldSaveNothingWhenTheDetailsAreCancelled();
  void shouldTellWhyTheListCouldNotBeSaved_data();
  void shouldTellWhyTheListCouldNotBeSaved();
};

void SaveListTest::shouldNameTheFileAsTheFilterSays_data() {
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("format");
  const QString csv = kCsvFilter;
  const QString json = kJsonFilter;
  QTest::newRow("CSV") << "/d/devices.csv" << csv << "/d/devices.csv" << "csv";
  QTest::newRow("JSON") << "/d/devices.json" << json << "/d/devices.json" << "json";
  QTest::newRow("JSON in capitals") << "/d/devices.JSON" << json << "/d/devices.JSON" << "json";
  QTest::newRow("a bare name under CSV") << "/d/devices" << csv << "/d/devices.csv" << "csv";
  QTest::newRow("a bare name under JSON") << "/d/typed-name" << json << "/d/typed-name.json" << "json";
  QTest::newRow("a name ending in a dot") << "/d/devices." << json << "/d/devices.json" << "json";
  QTest::newRow("a name ending in dots") << "/d/devices.." << csv << "/d/devices.csv" << "csv";
  QTest::newRow("CSV's extension under JSON") << "/d/devices.csv" << json << "/d/devices.csv.json"
                                              << "json";
  QTest::newRow("JSON's extension under CSV") << "/d/devices.json" << csv << "/d/devices.json.csv"
                                              << "csv";
  QTest::newRow("another extension under CSV") << "/d/devices.txt" << csv << "/d/devices.txt" << "csv";
  QTest::newRow("another extension under JSON") << "/d/devices.txt" << json << "/d/devices.txt"
                                                << "json";
  QTest::newRow("a dot in the folder's name") << "/d.json/devices" << csv << "/d.json/devices.csv"
                                              << "csv";
  QTest::newRow("a folder") << "/d/reports/" << json << "/d/reports/devices.json" << "json";
  QTest::newRow("a folder with a dot") << "/d/reports/." << csv << "/d/reports/devices.csv" << "csv";
  QTest::newRow("a filter not offered") << "/d/devices" << "All files (*)" << "/d/devices.csv"
                                        << "csv";
}

void SaveListTest::shouldNameTheFileAsTheFilterSays() {
  QFETCH(QString, chosen);
  QFETCH(QString, filter);
  QFETCH(QString, fileName);
  QFETCH(QString, format);
  QCOMPARE(DeviceListTargetFor(chosen, filter), (DeviceListTarget{fileName, format}));
}

void SaveListTest::shouldRefuseWhatIsNoRegularFile_data() {
  // Where to look, in the scratch folder or (starting with /) outside it. Only looked at:
  // nothing is written anywhere.
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("problem");
  const QString none;
  const QString special = QStringLiteral("it is not a regular file");
  QTest::newRow("a regular file") << "file.csv" << none;
  QTest::newRow("nothing") << "missing.csv" << none;
  QTest::newRow("a link to a regular file") << "link-to-file.csv" << none;
  QTest::newRow("a folder") << "folder.csv" << "it is a folder";
  QTest::newRow("a FIFO") << "fifo.csv" << special;
  QTest::newRow("a link to a FIFO") << "link-to-fifo.csv" << special;
  QTest::newRow("a device") << "/dev/null" << special;
  QTest::newRow("a link to a device") << "link-to-null.csv" << special;
}

void SaveListTest::shouldRefuseWhatIsNoRegularFile() {
  QFETCH(QString, name);
  QFETCH(QString, problem);
  const Scratch scratch;
  scratch.Write("file.csv", "kept");
  scratch.MakeFifo("fifo.csv");
  QVERIFY(QDir(scratch.path()).mkdir("folder.csv"));
  QVERIFY(QFile::link(scratch.filePath("file.csv"), scratch.filePath("link-to-file.csv")));
  QVERIFY(QFile::link(scratch.filePath("fifo.csv"), scratch.filePath("link-to-fifo.csv")));
  QVERIFY(QFile::link(QStringLiteral("/dev/null"), scratch.filePath("link-to-null.csv")));

  QCOMPARE(DeviceListTargetProblem(name.startsWith('/') ? name : scratch.filePath(name)), problem);
}

void SaveListTest::shouldSaveTheListInTheFormatTheFilterSays_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<bool>("replace");  // the answer to the question, where one is asked
  QTest::addColumn<QString>("written");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<bool>("asked");  // whether to replace `written`
  const QString csv = kCsvFilter;
  const QString json = kJsonFilter;
  QTest::newRow("CSV") << "devices.csv" << csv << true << "devices.csv" << kCsv << false;
  QTest::newRow("JSON") << "devices.json" << json << true << "devices.json" << kJson << false;
  QTest::newRow("JSON in capitals") << "DEVICES.JSON" << json << true << "DEVICES.JSON" << kJson << false;
  QTest::newRow("a bare name under CSV") << "devices" << csv << true << "devices.csv" << kCsv << false;
  QTest::newRow("a bare name under JSON") << "typed-name" << json << true << "typed-name.json" << kJson
                                          << false;
  QTest::newRow("a name ending in a dot") << "devices." << json << true << "devices.json" << kJson
                                          << false;
  QTest::newRow("another extension") << "devices.txt" << json << true << "devices.txt" << kJson << false;
  QTest::newRow("CSV's extension under JSON") << "devices.csv" << json << true << "devices.csv.json"
                                              << kJson << false;
  QTest::newRow("over a longer file") << "old.csv" << csv << true << "old.csv" << kCsv << true;
  QTest::newRow("a bare name for a file that exists") << "old" << csv << true << "old.csv" << kCsv
                                                      << true;
  QTest::newRow("a file the user keeps") << "old" << csv << false << "old.csv" << kOld << true;
}

void SaveListTest::shouldSaveTheListInTheFormatTheFilterSays() {
  QFETCH(QString, typed);
  QFETCH(QString, filter);
  QFETCH(bool, replace);
  QFETCH(QString, written);
  QFETCH(QByteArray, content);
  QFETCH(bool, asked);
  const Scratch scratch;
  scratch.Write("old.csv", kOld);
  WindowHarness harness;
  AddTheTwoDevices(harness);
  harness.Open();

  const QStringList messages = SaveAs(harness, scratch.path(), typed, filter, replace);

  QCOMPARE(messages, asked ? QStringList{ReplaceQuestion(scratch.filePath(written))} : QStringList{});
  QCOMPARE(Read(scratch.filePath(written)), content);
  QStringList left = scratch.Entries();
  left.removeAll("old.csv");
  left.removeAll(written);
  QCOMPARE(left, QStringList{});  // no temporary file left beside it
  if (written != "old.csv") QCOMPARE(Read(scratch.filePath("old.csv")), kOld);
}

void SaveListTest::shouldWriteNothingWhenTheUserCancels() {
  const Scratch scratch;
  WindowHarness harness;
  AddTheTwoDevices(harness);
  harness.Open();
  const QString before = QDir::currentPath();
  QVERIFY(QDir::setCurrent(scratch.path()));  // where a relative name would land

  const QStringList messages = SaveAs(harness, scratch.path(), QString());

  QVERIFY(QDir::setCurrent(before));
  QCOMPARE(messages, QStringList{});
  QCOMPARE(scratch.Entries(), QStringList{});
}

void SaveListTest::shouldTellWhyTheListCouldNotBeSaved_data() {
  // All of them fail for root too, whom permissions would not stop.
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("written");  // the file the name stands for
  QTest::addColumn<QString>("reason");   // empty: any
  const QString special = QStringLiteral("it is not a regular file");
  QTest::newRow("a folder inside a regular file") << "file/devices.csv" << "file/devices.csv" << "";
  QTest::newRow("a folder that is not there") << "missing/" << "missing/devices.csv" << "";
  QTest::newRow("a bare name for a folder") << "folder" << "folder.csv" << "it is a folder";
  QTest::newRow("a FIFO") << "fifo.csv" << "fifo.csv" << special;
  QTest::newRow("a bare name for a FIFO") << "fifo" << "fifo.csv" << special;
  QTest::newRow("a link to a FIFO") << "link.csv" << "link.csv" << special;
}

void SaveListTest::shouldTellWhyTheListCouldNotBeSaved() {
  QFETCH(QString, typed);
  QFETCH(QString, written);
  QFETCH(QString, reason);
  const Scratch scratch;
  scratch.Write("file", "kept");
  QVERIFY(QDir(scratch.path()).mkdir("folder.csv"));
  scratch.MakeFifo("fifo.csv");
  QVERIFY(QFile::link(scratch.filePath("fifo.csv"), scratch.filePath("link.csv")));
  const QStringList before = scratch.Entries();
  WindowHarness harness;
  AddTheTwoDevices(harness);
  harness.Open();

  const QStringList messages = SaveAs(harness, scratch.path(), typed);

  // Said once, and no question whether to replace what is refused.
  QCOMPARE(messages.size(), 1);
  const QString prefix = QStringLiteral("Could not save the list to %1: ").arg(scratch.filePath(written));
  QVERIFY2(messages[0].startsWith(prefix), qPrintable(messages[0]));
  QVERIFY2(messages[0].size() > prefix.size(), "the reason is given");
  if (!reason.isEmpty()) QCOMPARE(messages[0].mid(prefix.size()), reason);
  // Everything left as it was, nothing beside it.
  QCOMPARE(scratch.Entries(), before);
  QCOMPARE(Read(scratch.filePath("file")), QByteArray("kept"));
  QVERIFY(QFileInfo(scratch.filePath("folder.csv")).isDir());
  QVERIFY(IsFifo(scratch.filePath("fifo.csv")));
  QCOMPARE(QFileInfo(scratch.filePath("link.csv")).symLinkTarget(), scratch.filePath("fifo.csv"));
  QVERIFY(harness.window->isVisible());
}

void SaveListTest::shouldSaveTheDetailsOfEachDeviceAskedInTurn() {
  const Scratch scratch;
  WindowHarness harness;
  AddTheTwoDevices(harness);
  harness.devices.devices()[1].replies.erase(18);  // device 2 leaves its query half answered
  harness.Open();
  QStringList enabled;
  harness.OnEachRequest([&](const veltrane::fakes::FakeSocketLayer::Sent&) {
    for (const char* button : {"refreshListButton", "accessViaWebButton", "applyButton", "aboutButton", "quitButton"}) {
      if (harness.Find(button)->isEnabled()) enabled << button;
    }
  });

  const QStringList messages =
      SaveAs(harness, scratch.path(), "details.csv", kCsvFilter, true, QStringLiteral("Save list with details as…"));

  QCOMPARE(messages, QStringList{});
  QCOMPARE(enabled, QStringList{});  // the buttons greyed while the devices are asked
  QCOMPARE(Read(scratch.filePath("details.csv")),
           QByteArray("name,ip,mac,web_url,interfaces,firmware,description,ip_status,protocol,mask,gateway,"
                      "dns1,dns2,tag,flag,date,time,time_zone,status\r\n"
                      "Device-1,10.0.0.1,02:00:00:00:00:01,http://10.0.0.1:80,eth0,V1.0,Shelf 1,Static ip,"
                      "static,255.255.255.0,10.0.0.254,10.0.0.253,10.0.0.252,0101,1,20261218,112233,8,ok\r\n"
                      "Device-2,10.0.0.2,02:00:00:00:00:02,,eth0,,,,,,,,,,,,,,no answer to its details query\r\n"));
  // No box for the silent device, and the list was not found anew for it.
  QCOMPARE(harness.Find<QListWidget>("deviceList")->count(), 2);
  QVERIFY(harness.Find("refreshListButton")->isEnabled());
}

void SaveListTest::shouldSaveNothingWhenTheDetailsAreCancelled() {
  const Scratch scratch;
  WindowHarness harness;
  AddTheTwoDevices(harness);
  harness.Open();
  int asked = 0;
  // Cancelled while the first device is asked: the second is not.
  harness.OnEachRequest([&](const veltrane::fakes::FakeSocketLayer::Sent& sent) {
    if (sent.bytes.at(0) != 16) return;
    ++asked;
    harness.window->findChild<QProgressDialog*>(QStringLiteral("detailsProgress"))->cancel();
  });

  SaveAs(harness, scratch.path(), "details.csv", kCsvFilter, true, QStringLiteral("Save list with details as…"));

  QCOMPARE(asked, 1);
  QCOMPARE(scratch.Entries(), QStringList{});
  QVERIFY(harness.Find("refreshListButton")->isEnabled());
}

QTEST_MAIN(SaveListTest)
#include "save_list_test.moc"
