// SPDX-License-Identifier: MIT
#pragma once

// Who a device is, for `provision`: the rules that keep an update from reaching another
// device than the plan means.

#include <set>
#include <string>

#include "inventory/device_list.h"
#include "inventory/settings_plan.h"

namespace veltrane::cli {

// The MACs that more than one listed device answered with: two devices on one MAC, either of
// which an update by MAC may reach. A device heard twice alike, the same name and address
// from the same sender, is one device.
std::set<MacAddress> SharedMacs(const DeviceList& devices);

// Whether the row names another device than the listed one of name `listedName` (made
// plain): a row with a name names the device of that name; one without names none.
bool NamesAnother(const PlanRow& row, const std::string& listedName);

}  // namespace veltrane::cli
