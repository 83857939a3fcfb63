// SPDX-License-Identifier: MIT
#include "inventory/device_rows.h"

#include <algorithm>
#include <utility>

#include "inventory/display_text.h"
#include "inventory/mac_text.h"
#include "inventory/web_address.h"

namespace veltrane {

namespace {

// The workstation's interface names by kernel index, each made plain once for all the rows:
// an interface name is text the tool did not write either.
class InterfaceNames {
 public:
  // Indexes and plain names are stored here, so the vector passed in is not needed after
  // construction.
  explicit InterfaceNames(const std::vector<LocalInterface>& interfaces) {
    for (const LocalInterface& interface : interfaces) {
      names_.emplace_back(interface.index, DisplayText(interface.name, TextEnd::AtZero));
    }
  }

  // The first entry with this index wins; index 7 without an entry gives "#7".
  std::string NameOf(InterfaceIndex interface) const {
    const auto found = std::find_if(names_.begin(), names_.end(),
                                    [&](const auto& named) { return named.first == interface; });
    // An interface gone since the reply came in is still worth telling apart from none.
    return found != names_.end() ? found->second : "#" + std::to_string(interface.value);
  }

 private:
  std::vector<std::pair<InterfaceIndex, std::string>> names_;
};

// `index` must be below the list's size, as nothing here checks it. `details` stays unset.
DeviceRow RowAt(const DeviceList& devices, std::size_t index, const InterfaceNames& names) {
  const DeviceRecord& record = devices[index];
  DeviceRow row;
  row.name = DisplayText(record.name);
  row.ip = DisplayText(record.ipAddress);
  row.mac = MacText(record.mac);
  row.webUrl = WebPageAddress(record).value_or("");
  // The names follow the order in which the interfaces were first noted for the device.
  for (const InterfaceIndex heardOn : devices.HeardOn(index)) row.interfaces.push_back(names.NameOf(heardOn));
  return row;
}

}  // namespace

std::vector<DeviceRow> DeviceRows(const DeviceList& devices,
                                  const std::vector<LocalInterface>& interfaces) {
  const InterfaceNames names(interfaces);
  std::vector<DeviceRow> rows;
  rows.reserve(devices.size());
  for (std::size_t i = 0; i < devices.size(); ++i) rows.push_back(RowAt(devices, i, names));
  return rows;
}

DeviceRow DeviceRowAt(const DeviceList& devices, std::size_t index,
                      const std::vector<LocalInterface>& interfaces) {
  // The name table is built for this one row alone; for many rows DeviceRows and RowsOf build it
  // once and share it.
  return RowAt(devices, index, InterfaceNames(interfaces));
}

RowSource RowsOf(const DeviceList& devices, const std::vector<LocalInterface>& interfaces) {
  // The list is captured by reference but the names by value, so `interfaces` may go once this
  // returns. The count is taken now: devices added later are not written, and the list must not be
  // cleared before the rows are. The last `{}` sets `detailed` to false.
  return {devices.size(), [&devices, names = InterfaceNames(interfaces)](std::size_t i) {
            return RowAt(devices, i, names);
          }, {}};
}

RowSource RowsOf(const std::vector<DeviceRow>& rows) {
  // Only a reference to the vector is kept, and each call returns a copy of the row.
  return {rows.size(), [&rows](std::size_t i) { return rows[i]; }, {}};
}

std::string JoinedInterfaces(const std::vector<std::string>& names) {
  std::string joined;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) joined += ", ";
    joined += names[i];
  }
  return joined;
}

std::string JoinedInterfaces(const DeviceRow& row) { return JoinedInterfaces(row.interfaces); }

}  // namespace veltrane
