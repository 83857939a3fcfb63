// SPDX-License-Identifier: MIT
#include "inventory/list_summary.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace veltrane {

std::string ListSummary(const RowSource& rows) {
  std::set<std::string> macs;
  // Each address with the devices that report it, in the order of first report.
  std::vector<std::pair<std::string, std::size_t>> addresses;
  for (std::size_t i = 0; i < rows.count; ++i) {
    const DeviceRow row = rows.rowAt(i);
    if (!macs.insert(row.mac).second || row.ip.empty()) continue;
    const auto known = std::find_if(addresses.begin(), addresses.end(),
                                    [&](const auto& address) { return address.first == row.ip; });
    if (known != addresses.end()) {
      ++known->second;
    } else {
      addresses.emplace_back(row.ip, 1);
    }
  }
  const std::size_t count = macs.size();
  std::string line = std::to_string(count) + (count == 1 ? " device" : " devices");
  const char* separator = "; ";
  for (const auto& [address, devices] : addresses) {
    if (devices < 2) continue;
    line += separator + std::string(devices == count ? "all " : "") + std::to_string(devices) +
            " report " + address;
    separator = ", ";
  }
  return line;
}

}  // namespace veltrane
