// SPDX-License-Identifier: MIT
#include "inventory/list_summary.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace veltrane {

std::string ListSummary(const RowSource& rows) {
  // A device is its MAC address and the address it reports: one listed twice counts once,
  // two that answer with one MAC from their own addresses count as two.
  std::unordered_set<std::string> devices;
  // Each address with the devices that report it, in the order of first report, and where
  // each address stands in that order: a site of distinct addresses stays linear.
  std::vector<std::pair<std::string, std::size_t>> addresses;
  std::unordered_map<std::string, std::size_t> addressAt;
  for (std::size_t i = 0; i < rows.count; ++i) {
    const DeviceRow row = rows.rowAt(i);
    if (!devices.insert(row.mac + ' ' + row.ip).second || row.ip.empty()) continue;
    const auto [at, added] = addressAt.try_emplace(row.ip, addresses.size());
    if (added) {
      addresses.emplace_back(row.ip, 1);
    } else {
      ++addresses[at->second].second;
    }
  }
  const std::size_t count = devices.size();
  std::string line = std::to_string(count) + (count == 1 ? " device" : " devices");
  const char* separator = "; ";
  for (const auto& [address, reporting] : addresses) {
    if (reporting < 2) continue;
    line += separator + std::string(reporting == count ? "all " : "") + std::to_string(reporting) +
            " report " + address;
    separator = ", ";
  }
  return line;
}

}  // namespace veltrane
