// SPDX-License-Identifier: MIT
#include "ui/device_list_file.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <array>
#include <ostream>

#include "inventory/device_formats.h"
#include "ui/chunk_stream_buffer.h"
#include "ui/message_box.h"

namespace veltrane::ui {

namespace {

struct ListFormat {
  const char* filter;  // as the file dialog offers it
  const char* suffix;
  void (*write)(std::ostream&, const veltrane::RowSource&);
};

// The first is the default. The same texts as the command line prints.
const std::array<ListFormat, 2> kListFormats{{
    {"CSV (*.csv)", "csv", veltrane::WriteDevicesAsCsv},
    {"JSON (*.json)", "json", veltrane::WriteDevicesAsJson},
}};

// The name the dialog offers, and the one a chosen folder gets.
constexpr char kDefaultName[] = "devices";

bool IsSuffix(const QString& suffix, const ListFormat& format) {
  return suffix.compare(QLatin1String(format.suffix), Qt::CaseInsensitive) == 0;
}

const ListFormat& FormatOfFilter(const QString& filter) {
  const auto chosen = std::find_if(kListFormats.begin(), kListFormats.end(), [&](const ListFormat& format) {
    return filter == QLatin1String(format.filter);
  });
  return chosen != kListFormats.end() ? *chosen : kListFormats.front();
}

const ListFormat& FormatOfSuffix(const QString& suffix) {
  const auto named = std::find_if(kListFormats.begin(), kListFormats.end(),
                                  [&](const ListFormat& format) { return IsSuffix(suffix, format); });
  return named != kListFormats.end() ? *named : kListFormats.front();
}

bool IsOfferedSuffix(const QString& suffix) {
  return std::any_of(kListFormats.begin(), kListFormats.end(),
                     [&](const ListFormat& format) { return IsSuffix(suffix, format); });
}

}  // namespace

DeviceListTarget DeviceListTargetFor(const QString& chosen, const QString& filter, const QString& defaultName) {
  const ListFormat& format = FormatOfFilter(filter);
  QString name = chosen;
  // "devices." asks for no extension of its own.
  while (name.endsWith(QLatin1Char('.'))) name.chop(1);
  if (name.isEmpty() || name.endsWith(QLatin1Char('/'))) name += defaultName;
  const QString written = QFileInfo(name).suffix();
  if (!IsSuffix(written, format) && (written.isEmpty() || IsOfferedSuffix(written))) {
    name += QLatin1Char('.') + QLatin1String(format.suffix);
  }
  return {name, QLatin1String(format.suffix)};
}

QString DeviceListTargetProblem(const QString& fileName) {
  // Follows links: a link to /dev/null is a device.
  const QFileInfo existing(fileName);
  if (!existing.exists() || existing.isFile()) return {};
  return existing.isDir() ? QStringLiteral("it is a folder") : QStringLiteral("it is not a regular file");
}

QString WriteDeviceList(const DeviceListTarget& target, const veltrane::RowSource& rows) {
  // A save file is renamed over whatever has the name, a FIFO or a device too.
  if (QString problem = DeviceListTargetProblem(target.fileName); !problem.isEmpty()) return problem;
  QSaveFile file(target.fileName);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  // Written as the rows are made.
  ChunkStreamBuffer toFile([&](std::string_view text) { file.write(text.data(), static_cast<qint64>(text.size())); });
  std::ostream out(&toFile);
  FormatOfSuffix(target.format).write(out, rows);
  // A failed write shows at the commit, which then keeps the old file.
  if (!file.commit()) return file.errorString();
  return {};
}

QString WriteWholeText(const QString& fileName, std::string_view text) {
  if (QString problem = DeviceListTargetProblem(fileName); !problem.isEmpty()) return problem;
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  file.write(text.data(), static_cast<qint64>(text.size()));
  if (!file.commit()) return file.errorString();
  return {};
}

void SaveDeviceListTo(QWidget& parent, const DeviceListTarget& target, const veltrane::RowSource& rows) {
  if (const QString error = WriteDeviceList(target, rows); !error.isEmpty()) {
    ShowToolMessage(&parent, QStringLiteral("Could not save the list to %1: %2")
                                 .arg(QDir::toNativeSeparators(target.fileName), error));
  }
}

std::optional<DeviceListTarget> ChooseDeviceListFile(QWidget& parent) {
  return ChooseCsvOrJsonFile(parent, QStringLiteral("Save list as"), QLatin1String(kDefaultName));
}

std::optional<DeviceListTarget> ChooseCsvOrJsonFile(QWidget& parent, const QString& title, const QString& defaultName) {
  QStringList filters;
  for (const ListFormat& format : kListFormats) filters << QString::fromLatin1(format.filter);
  const QString start =
      QDir::home().filePath(defaultName + QLatin1Char('.') + QLatin1String(kListFormats.front().suffix));
  QFileDialog dialog(&parent, title, start, filters.join(QStringLiteral(";;")));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Whether to replace a file is asked below, of the name the answer stands for, extension
  // included, which no dialog knows; Qt's own dialog leaves that question to us everywhere.
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  DeviceListTarget target =
      DeviceListTargetFor(dialog.selectedFiles().constFirst(), dialog.selectedNameFilter(), defaultName);
  const bool replaces = QFileInfo(target.fileName).isFile();
  if (replaces && !AskToolWarning(&parent,
                                  QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                      .arg(QDir::toNativeSeparators(target.fileName)),
                                  QStringLiteral("Replace"))) {
    return std::nullopt;
  }
  return target;
}

}  // namespace veltrane::ui
