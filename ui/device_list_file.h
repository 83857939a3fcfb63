// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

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
// dialog's own name in it ("reports/devices.json").
DeviceListTarget DeviceListTargetFor(const QString& chosen, const QString& filter);

// Why the list may not go to `fileName`, or an empty text: something that exists there and is
// not a regular file (a folder, a FIFO, a device, a socket, or a link to one), which saving
// would replace with a file. Nothing is opened to find out.
QString DeviceListTargetProblem(const QString& fileName);

// Writes the rows to the target in its format as they are made, atomically: the file holds
// either what it held before or the whole list. Yields why the write failed, or an empty
// text; where the target is refused (DeviceListTargetProblem) nothing is written at all.
QString WriteDeviceList(const DeviceListTarget& target, const veltrane::RowSource& rows);

// Writes the rows as WriteDeviceList does; where that fails, a message over `parent` says why.
void SaveDeviceListTo(QWidget& parent, const DeviceListTarget& target, const veltrane::RowSource& rows);

// Asks the user where to save the list, in a file dialog offering CSV and JSON, and then, where
// the file the answer stands for exists, whether to replace it. Nothing when they decline.
std::optional<DeviceListTarget> ChooseDeviceListFile(QWidget& parent);

}  // namespace veltrane::ui
