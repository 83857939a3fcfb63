// SPDX-License-Identifier: MIT
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "inventory/device_list.h"
#include "inventory/settings_row.h"
#include "protocol/local_interfaces.h"

namespace veltrane {

// The IP address texts of the listed records whose devices keep their address, with their
// MACs: what a row's settings are checked against. The addresses the devices of `leaving`
// give up are free for the others. Made once for a whole plan.
using KeptAddresses = std::vector<std::pair<MacAddress, std::string>>;
KeptAddresses KeptAddressesOf(const DeviceList& devices, const std::set<MacAddress>& leaving);

// Fills in the row's changes and, where it needs an update, its settings check against the
// listed `devices`, the addresses `kept` of the others and the workstation's `interfaces`.
void ReviewRow(SettingsRow& row, const DeviceList& devices, const std::vector<LocalInterface>& interfaces,
               const KeptAddresses& kept);

}  // namespace veltrane
