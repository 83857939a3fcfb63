// SPDX-License-Identifier: MIT
// The rows put on the clipboard: the tab-separated text offered as plain text, read back the
// same, and held as its UTF-8 alone, of its exact size, however many rows a list has.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include "ui/rows_clipboard.h"

namespace {

const QByteArray kHeader = "name\tIP\tMAC\tweb address\tinterfaces\n";

veltrane::DeviceRow Row(std::string name) {
  return {.name = std::move(name), .ip = "10.0.0.1", .mac = "02:00:00:00:00:01", .webUrl = "http://10.0.0.1:80",
          .interfaces = {"eth0"}};
}

QByteArray Line(const QByteArray& name) { return name + "\t10.0.0.1\t02:00:00:00:00:01\thttp://10.0.0.1:80\teth0\n"; }

}  // namespace

class RowsClipboardTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldOfferTheRowsAsPlainTextReadBackTheSame_data();
  void shouldOfferTheRowsAsPlainTextReadBackTheSame();
  void shouldHoldTheTextAsItsUtf8OfItsExactSize();
};

void RowsClipboardTest::shouldOfferTheRowsAsPlainTextReadBackTheSame_data() {
  QTest::addColumn<QList<QByteArray>>("names");
  QTest::addColumn<QByteArray>("copied");
  QTest::addRow("no rows") << QList<QByteArray>{} << kHeader;
  QTest::addRow("plain names") << QList<QByteArray>{"Office-NAS", "Lab"} << kHeader + Line("Office-NAS") + Line("Lab");
  // Two, three and four bytes a character in UTF-8; four are two UTF-16 units.
  QTest::addRow("names beyond ASCII") << QList<QByteArray>{"Gerät", "机房", "Rack \xF0\x9F\x93\xA1"}
                                      << kHeader + Line("Gerät") + Line("机房") + Line("Rack \xF0\x9F\x93\xA1");
}

void RowsClipboardTest::shouldOfferTheRowsAsPlainTextReadBackTheSame() {
  QFETCH(QList<QByteArray>, names);
  QFETCH(QByteArray, copied);
  std::vector<veltrane::DeviceRow> rows;
  for (const QByteArray& name : names) rows.push_back(Row(name.toStdString()));

  veltrane::ui::CopyRowsToClipboard(veltrane::RowsOf(rows));

  const QMimeData* held = QGuiApplication::clipboard()->mimeData();
  QVERIFY(held != nullptr);
  QCOMPARE(held->formats(), QStringList{"text/plain"});
  QCOMPARE(held->data("text/plain"), copied);
  QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(copied));
}

// A text held in UTF-16 takes twice the UTF-8 and is made into UTF-8 again on each read, in a
// buffer of three bytes a character.
void RowsClipboardTest::shouldHoldTheTextAsItsUtf8OfItsExactSize() {
  std::vector<veltrane::DeviceRow> rows;
  for (int i = 0; i < 1000; ++i) rows.push_back(Row("Device-" + std::to_string(i)));

  veltrane::ui::CopyRowsToClipboard(veltrane::RowsOf(rows));

  const QMimeData* held = QGuiApplication::clipboard()->mimeData();
  const QByteArray read = held->data("text/plain");
  const QByteArray readAgain = held->data("text/plain");
  QVERIFY(read.startsWith(kHeader + Line("Device-0")));
  QCOMPARE(read.constData(), readAgain.constData());  // the bytes held, not a conversion
  QCOMPARE(read.capacity(), read.size());
}

QTEST_MAIN(RowsClipboardTest)
#include "rows_clipboard_test.moc"
