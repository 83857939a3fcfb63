// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "inventory/device_record.h"
#include "inventory/settings_check.h"
#include "inventory/settings_request.h"

namespace veltrane {

// A setting whose value the request changes, keyed and written as `show --format json`
// writes it: "protocol" "static" or "dhcp", an address as text, "" for a blank one.
struct SettingChange {
  std::string field;
  std::string old;
  std::string wanted;
};

// What the update sends for the request over the device's current settings: the request's
// protocol, each address it gives, and every other address exactly as the device reported it.
ProposedSettings ProposedFor(const DeviceRecord& device, const SettingsRequest& request);

// "Caption: old → new" for each setting the request gives, the old one as the window shows
// the device's.
std::vector<std::string> ChangeLines(const DeviceRecord& device, const SettingsRequest& request);

// Only the settings that change, on one line: "IP address: 10.0.0.90 → 10.0.1.1, Subnet
// mask: ...", the protocol first where it changes.
std::string ChangedLine(const DeviceRecord& device, const SettingsRequest& request);

// Each setting of the request that differs from what the device reports, protocol first.
// Empty when the device has the settings already.
std::vector<SettingChange> Changes(const DeviceRecord& device, const SettingsRequest& request);

// Each setting of the request that the device, queried again after its update, does not
// report: "IP address 192.168.1.20, not 192.168.1.77".
std::vector<std::string> Unconfirmed(const DeviceRecord& device, const SettingsRequest& request);

}  // namespace veltrane
