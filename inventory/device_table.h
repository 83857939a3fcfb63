// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/device_list.h"
#include "protocol/local_interfaces.h"

namespace veltrane {

// One listed device as text, the way the window shows it: the device's own texts decoded
// and made plain, the web address only where one would be opened.
struct DeviceRow {
  std::string name;
  std::string ip;
  std::string mac;
  std::string webUrl;
  // Names of the workstation's interfaces it was heard on, made plain as device text is.
  std::vector<std::string> interfaces;
};

// Every listed device in list order; `interfaces` names the indexes the list holds.
std::vector<DeviceRow> DeviceRows(const DeviceList& devices,
                                  const std::vector<LocalInterface>& interfaces);
// The listed device at `index` alone.
DeviceRow DeviceRowAt(const DeviceList& devices, std::size_t index,
                      const std::vector<LocalInterface>& interfaces);

// Rows made one at a time as they are written, so that a long list is never held as text
// whole: `rowAt(i)` for every i below `count`, in order.
struct RowSource {
  std::size_t count = 0;
  std::function<DeviceRow(std::size_t)> rowAt;
};
// The rows of the listed devices, each made when it is written. The list must outlive it.
RowSource RowsOf(const DeviceList& devices, const std::vector<LocalInterface>& interfaces);

// Interface names joined for one cell or one sentence: "eth0, wlan0".
std::string JoinedInterfaces(const std::vector<std::string>& names);
std::string JoinedInterfaces(const DeviceRow& row);

// The formats below write every field of every row, empty ones included. In CSV and the
// tab-separated text, which spreadsheets open, a cell that starts with '=', '+', '-', '@', a
// tab or a CR is written with a leading "'", so that it is read as text and never run as a
// formula; JSON and the table keep every text exact.

// RFC 4180: a header row (name,ip,mac,web_url,interfaces), CRLF line ends, fields quoted where
// they hold a comma, a quote or a line break.
void WriteDevicesAsCsv(std::ostream& out, const RowSource& rows);
// An array of objects with the keys name, ip, mac, webUrl and interfaces (an array of names).
void WriteDevicesAsJson(std::ostream& out, const RowSource& rows);
// Columns padded to their widest cell, for a terminal, with a header row. Holds every row
// until the last, whose width may decide a column's.
void WriteDevicesAsTable(std::ostream& out, const RowSource& rows);

// The same texts whole.
std::string DevicesAsCsv(const std::vector<DeviceRow>& rows);
std::string DevicesAsJson(const std::vector<DeviceRow>& rows);
std::string DevicesAsTable(const std::vector<DeviceRow>& rows);
// Tab-separated lines for the clipboard, with a header row (name, IP, MAC, web address,
// interfaces). Tabs and line breaks inside a cell become spaces.
std::string DevicesAsTabSeparated(const std::vector<DeviceRow>& rows);
// One device as one tab-separated line without a header: name, IP, MAC, web address.
std::string DeviceAsTabSeparatedLine(const DeviceRow& row);

}  // namespace veltrane
