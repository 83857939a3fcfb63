// SPDX-License-Identifier: MIT
#include "inventory/row_review.h"

#include "inventory/settings_change.h"
#include "inventory/settings_check.h"
#include "inventory/settings_under_check.h"

namespace veltrane {

KeptAddresses KeptAddressesOf(const DeviceList& devices, const std::set<MacAddress>& leaving) {
  KeptAddresses kept;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const DeviceRecord& device = devices[i];
    if (leaving.count(device.mac) == 0) kept.emplace_back(device.mac, device.ipAddress.text());
  }
  return kept;
}

void ReviewRow(SettingsRow& row, const DeviceList& devices, const std::vector<LocalInterface>& interfaces,
               const KeptAddresses& kept) {
  if (!row.device) return;
  const DeviceRecord& device = *row.device;
  row.changes = Changes(device, row.request);
  if (row.changes.empty()) return;
  SettingsSurroundings around = SurroundingsOf(devices, row.listed, device, interfaces);
  // The same device heard twice is not another device.
  auto& others = around.otherDeviceIps;
  others.clear();
  for (const auto& [mac, ip] : kept) {
    if (mac != device.mac) others.push_back(ip);
  }
  row.findings = CheckSettings(ProposedFor(device, row.request), around);
}

}  // namespace veltrane
