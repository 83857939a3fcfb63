// SPDX-License-Identifier: MIT
#include "ui/device_list_file.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <array>

#include "inventory/device_formats.h"

namespace {

struct ListFormat {
  const char* filter;  // as the file dialog offers it
  const char* suffix;
  std::string (*text)(const std::vector<veltrane::DeviceRow>&);
};

// The first is the default. The same texts as the command line prints.
const std::array<ListFormat, 2> kListFormats{{
    {"CSV (*.csv)", "csv", veltrane::DevicesAsCsv},
    {"JSON (*.json)", "json", veltrane::DevicesAsJson},
}};

const ListFormat& FormatOf(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix();
  const auto named = std::find_if(kListFormats.begin(), kListFormats.end(), [&](const ListFormat& format) {
    return suffix.compare(QLatin1String(format.suffix), Qt::CaseInsensitive) == 0;
  });
  return named != kListFormats.end() ? *named : kListFormats.front();
}

}  // namespace

QString DeviceListFileName(const QString& chosen) {
  if (!QFileInfo(chosen).suffix().isEmpty()) return chosen;
  return chosen + QLatin1Char('.') + QLatin1String(kListFormats.front().suffix);
}

QString WriteDeviceList(const QString& fileName, const std::vector<veltrane::DeviceRow>& rows) {
  const std::string text = FormatOf(fileName).text(rows);
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  file.write(text.data(), static_cast<qint64>(text.size()));
  // A failed write shows at the commit, which then keeps the old file.
  if (!file.commit()) return file.errorString();
  return {};
}

QString ChooseDeviceListFile(QWidget& parent) {
  QStringList filters;
  for (const ListFormat& format : kListFormats) filters << QString::fromLatin1(format.filter);
  const QString start = QDir::home().filePath(QStringLiteral("devices.") +
                                              QLatin1String(kListFormats.front().suffix));
  return QFileDialog::getSaveFileName(&parent, QStringLiteral("Save list as"), start,
                                      filters.join(QStringLiteral(";;")));
}
