// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "inventory/detail_field.h"
#include "inventory/device_list.h"
#include "inventory/device_record.h"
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
  // Where the details query was run: the fields of its two replies, or nothing when the
  // device did not answer it.
  std::optional<DetailTexts> details = std::nullopt;
};

// The workstation's interface names by kernel index, each made plain once for all the rows:
// an interface name is text the tool did not write either.
class InterfaceNames {
 public:
  explicit InterfaceNames(const std::vector<LocalInterface>& interfaces);
  std::string NameOf(InterfaceIndex interface) const;

 private:
  std::vector<std::pair<InterfaceIndex, std::string>> names_;
};

// The row of `record` heard on the interfaces named.
DeviceRow RowOf(const DeviceRecord& record, std::vector<std::string> interfaces);

// Every listed device in list order; `interfaces` names the indexes the list holds.
std::vector<DeviceRow> DeviceRows(const DeviceList& devices,
                                  const std::vector<LocalInterface>& interfaces);
// The listed device at `index` alone.
DeviceRow DeviceRowAt(const DeviceList& devices, std::size_t index,
                      const std::vector<LocalInterface>& interfaces);
// The listed device at `index` with the record its details query filled, `queried`, in place of
// the listed one: every field of the system-information and network-information replies, those
// the window shows as it shows them, the others made plain the same way.
DeviceRow DetailedRow(const DeviceList& devices, std::size_t index, const DeviceRecord& queried,
                      const std::vector<LocalInterface>& interfaces);

// Rows made one at a time as they are written, so that a long list is never held as text
// whole: `rowAt(i)` for every i below `count`, in order.
// A column after the device's own fields, filled by the command that adds it.
struct AddedColumn {
  std::string key;      // the CSV header and the JSON key
  std::string caption;  // the table's header
  std::function<std::string(std::size_t)> cellAt;  // the cell of row i
};
struct RowSource {
  std::size_t count = 0;
  std::function<DeviceRow(std::size_t)> rowAt;
  // The rows come from a details query: written with the detail columns and the status.
  bool detailed = false;
  // Columns after the device's own, filled by the command that adds them.
  std::vector<AddedColumn> added;
};
// The rows of the listed devices, each made when it is written. The list must outlive it.
RowSource RowsOf(const DeviceList& devices, const std::vector<LocalInterface>& interfaces);
// The rows given, which must outlive it.
RowSource RowsOf(const std::vector<DeviceRow>& rows);

// Interface names joined for one cell or one sentence: "eth0, wlan0".
std::string JoinedInterfaces(const std::vector<std::string>& names);
std::string JoinedInterfaces(const DeviceRow& row);

}  // namespace veltrane
