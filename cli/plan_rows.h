// SPDX-License-Identifier: MIT
#pragma once

#include "cli/headless_window.h"
#include "cli/invocation.h"
#include "inventory/device_record.h"
#include "inventory/settings_plan.h"

namespace veltrane::cli {

// A device's row of a plan as its settings stand, read from the panel after its details
// query: the listed name, the protocol and the address texts the panel shows.
PlanRow CurrentRow(const HeadlessWindow& window, const DeviceRecord& device);

// What `set` would be asked to make of `current` to reach `wanted`: the protocol, and each
// address that differs (none under DHCP, where the device's own go back). Nothing when the
// device has the wanted settings already.
std::optional<SettingsRequest> RequestFor(const PlanRow& wanted, const PlanRow& current);

}  // namespace veltrane::cli
