// SPDX-License-Identifier: MIT
#include "inventory/row_review.h"

#include <algorithm>
#include <map>
#include <string>

#include "inventory/settings_change.h"
#include "inventory/settings_check.h"
#include "inventory/settings_under_check.h"

namespace veltrane {

void ReviewRow(SettingsRow& row, const DeviceList& devices, const std::vector<LocalInterface>& interfaces,
               const std::set<MacAddress>& leaving) {
  if (!row.device) return;
  const DeviceRecord& device = *row.device;
  row.changes = Changes(device, row.request);
  if (row.changes.empty()) return;
  SettingsSurroundings around = SurroundingsOf(devices, row.listed, device, interfaces);
  // An address a device of the plan gives up is free for the others: one of its texts less
  // for each record of such a device, in one pass.
  std::map<std::string, std::size_t> given;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const DeviceRecord& other = devices[i];
    if (other.mac != device.mac && leaving.count(other.mac) != 0) ++given[std::string(other.ipAddress.text())];
  }
  auto& others = around.otherDeviceIps;
  others.erase(std::remove_if(others.begin(), others.end(),
                              [&](const std::string& ip) {
                                const auto left = given.find(ip);
                                if (left == given.end() || left->second == 0) return false;
                                --left->second;
                                return true;
                              }),
               others.end());
  row.findings = CheckSettings(ProposedFor(device, row.request), around);
}

}  // namespace veltrane
