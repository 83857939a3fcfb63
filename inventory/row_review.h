// SPDX-License-Identifier: MIT
#pragma once

#include <set>
#include <vector>

#include "inventory/device_list.h"
#include "inventory/settings_row.h"
#include "protocol/local_interfaces.h"

namespace veltrane {

// Fills in the row's changes and, where it needs an update, its settings check against the
// listed `devices` and the workstation's `interfaces`. The IP addresses the devices of
// `leaving` give up are no other device's in the check.
void ReviewRow(SettingsRow& row, const DeviceList& devices, const std::vector<LocalInterface>& interfaces,
               const std::set<MacAddress>& leaving);

}  // namespace veltrane
