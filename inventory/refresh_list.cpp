// SPDX-License-Identifier: MIT
#include "inventory/refresh_list.h"

#include "inventory/device_fields.h"
#include "inventory/discovery.h"

namespace veltrane {

// Clears away the old results, runs a discovery and then gives the refresh button back; this form
// passes empty limits, so their defaults apply.
ListOutcome RefreshList(ToolContext& tool) { return RefreshList(tool, {}); }

ListOutcome RefreshList(ToolContext& tool, const DiscoveryLimits& limits) {
  for (ControlId button : {ControlId::RefreshListButton, ControlId::AccessViaWebButton,
                           ControlId::ApplyButton}) {
    tool.window.EnableControl(button, false);
  }
  tool.devices.ClearDevices();
  ClearDeviceFields(tool.window);
  const ListOutcome outcome = DiscoverDevices(tool, limits);
  tool.devices.NoteDiscovered(outcome);
  tool.window.EnableControl(ControlId::RefreshListButton, true);
  return outcome;
}

}  // namespace veltrane
