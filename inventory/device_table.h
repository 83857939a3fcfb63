// SPDX-License-Identifier: MIT
#pragma once

#include <string>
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
  std::vector<std::string> interfaces;  // names of the interfaces it was heard on
};

// Every listed device in list order; `interfaces` names the indexes the list holds.
std::vector<DeviceRow> DeviceRows(const DeviceList& devices,
                                  const std::vector<LocalInterface>& interfaces);
// The listed device at `index` alone.
DeviceRow DeviceRowAt(const DeviceList& devices, std::size_t index,
                      const std::vector<LocalInterface>& interfaces);

// Interface names joined for one cell or one sentence: "eth0, wlan0".
std::string JoinedInterfaces(const std::vector<std::string>& names);
std::string JoinedInterfaces(const DeviceRow& row);

// RFC 4180: a header row (name,ip,mac,web_url,interfaces), CRLF line ends, fields quoted where
// they hold a comma, a quote or a line break.
std::string DevicesAsCsv(const std::vector<DeviceRow>& rows);
// An array of objects with the keys name, ip, mac, webUrl and interfaces (an array of names).
std::string DevicesAsJson(const std::vector<DeviceRow>& rows);
// Columns padded to their widest cell, for a terminal, with a header row.
std::string DevicesAsTable(const std::vector<DeviceRow>& rows);
// Tab-separated lines for the clipboard, with a header row (name, IP, MAC, web address,
// interfaces). Tabs and line breaks inside a cell become spaces.
std::string DevicesAsTabSeparated(const std::vector<DeviceRow>& rows);
// One device as one tab-separated line without a header: name, IP, MAC, web address.
std::string DeviceAsTabSeparatedLine(const DeviceRow& row);

}  // namespace veltrane
