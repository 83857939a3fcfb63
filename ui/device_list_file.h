// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>
#include <string_view>

#include "inventory/device_rows.h"

class QWidget;

namespace veltrane::ui {

// Where the list is saved and how.
struct DeviceListTarget {
  QString fileName;
  QString format;  // the format's extension: "csv" or "json"

  bool operator==(const DeviceListTarget&) const = default;
};

// The file a name chosen under one of the file dialog's filters stands for. The filter decides
// the format ("CSV (*.csv)" when it is none of them), and the name ends in its extension where
// it would otherwise say nothing or say another format: "devices" and "devices." become
// "devices.json" under JSON, and so does "devices.csv" ("devices.csv.json"), while
// "devices.txt" stays as it is. A name that ends in a slash names a folder, which gets the
// dialog's own name in it ("reports/devices.json"), `defaultName` where the dialog offers another.
DeviceListTarget DeviceListTargetFor(const QString& chosen, const QString& filter,
                                     const QString& defaultName = QStringLiteral("devices"));

// Why the list may not go to `fileName`, or an empty text: something that exists there and is
// not a regular file (a folder, a FIFO, a device, a socket, or a link to one), which saving
// would replace with a file. Nothing is opened to find out.
QString DeviceListTargetProblem(const QString& fileName);

// Writes the rows to the target in its format as they are made, atomically: the file holds
// either what it held before or the whole list. Yields why the write failed, or an empty
// text; where the target is refused (DeviceListTargetProblem) nothing is written at all.
QString WriteDeviceList(const DeviceListTarget& target, const veltrane::RowSource& rows);

// Writes `text` to the target as WriteDeviceList writes a list, atomically and refusing what
// is no regular file; yields why the write failed, or an empty text.
QString WriteWholeText(const QString& fileName, std::string_view text);

// Writes the rows as WriteDeviceList does; where that fails, a message over `parent` says why.
void SaveDeviceListTo(QWidget& parent, const DeviceListTarget& target, const veltrane::RowSource& rows);

// Asks the user where to save the list, in a file dialog offering CSV and JSON, and then, where
// the file the answer stands for exists, whether to replace it. Nothing when they decline.
std::optional<DeviceListTarget> ChooseDeviceListFile(QWidget& parent);
// The same under another title, offering `defaultName` (without its extension).
std::optional<DeviceListTarget> ChooseCsvOrJsonFile(QWidget& parent, const QString& title, const QString& defaultName);

}  // namespace veltrane::ui
