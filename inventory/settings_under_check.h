// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "inventory/settings_check.h"
#include "inventory/tool_context.h"

namespace veltrane {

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
