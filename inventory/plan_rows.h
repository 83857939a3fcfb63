// SPDX-License-Identifier: MIT
#pragma once

#include "inventory/device_record.h"
#include "inventory/settings_plan.h"
#include "inventory/settings_request.h"

namespace veltrane {

// A device's row of a plan as its settings stand, from the record its details query filled:
// the listed name, the protocol and the address texts as the window shows them.
PlanRow PlanRowOf(const DeviceRecord& device);

// What a settings update would be asked to make of the device to reach `wanted`: the protocol
// (the device's where the plan gives none), and each address given that differs from the
// device's (none under DHCP, where the device's own go back).
SettingsRequest RequestFor(const PlanRow& wanted, const DeviceRecord& device);

}  // namespace veltrane
