// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "inventory/device_list.h"
#include "inventory/settings_check.h"
#include "inventory/tool_context.h"

namespace veltrane {

// Address texts to put over a device's own, indexed by AddressField; nothing for one left as
// the device has it.
using GivenAddresses = std::array<std::optional<std::string>, kAddressFields.size()>;

// What an update sends: the protocol byte, each address given as edited, and each other one
// as the device reported it, which goes back with exactly the bytes it came with.
ProposedSettings ProposeSettings(const DeviceRecord& device, std::uint8_t protocol,
                                 const GivenAddresses& given);

// What the settings for the device at `index` of `devices` are checked against: `device`, its
// current settings (the list's record or a fresher one), the addresses the other listed
// devices reported and the workstation's interfaces. Refers to `device`, which must outlive it.
SettingsSurroundings SurroundingsOf(const DeviceList& devices, std::size_t index,
                                    const DeviceRecord& device,
                                    std::vector<LocalInterface> interfaces);

// The settings "Apply" would send to the selected device, and what they are checked against.
struct SettingsUnderCheck {
  ProposedSettings proposed;
  SettingsSurroundings surroundings;
};

// Read from the window: the protocol the user chose, else the device's own, and for each
// address field the entry's text when the user edited it, else the device's own text; under
// DHCP every field is the device's own. Nothing when no device is selected.
std::optional<SettingsUnderCheck> SelectedDeviceSettings(ToolContext& tool);

}  // namespace veltrane
