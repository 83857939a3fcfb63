// SPDX-License-Identifier: MIT
#include "cli/provision_identity.h"

#include <map>

namespace veltrane::cli {

// Settles which device a record or a plan row stands for: SharedMacs holds each record against the
// first one on its MAC, and NamesAnother holds a row's name against the listed name.
std::set<MacAddress> SharedMacs(const DeviceList& devices) {
  std::set<MacAddress> shared;
  std::map<MacAddress, std::size_t> first;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const DeviceRecord& device = devices[i];
    const auto [seen, fresh] = first.emplace(device.mac, i);
    if (fresh) continue;
    const DeviceRecord& other = devices[seen->second];
    // One difference is enough: the same name and address heard from two senders still makes the
    // MAC shared.
    if (other.name.text() != device.name.text() || other.ipAddress.text() != device.ipAddress.text() ||
        devices.RepliedFrom(i) != devices.RepliedFrom(seen->second)) {
      shared.insert(device.mac);
    }
  }
  return shared;
}

bool NamesAnother(const PlanRow& row, const std::string& listedName) {
  return !row.name.empty() && row.name != listedName;
}

}  // namespace veltrane::cli
