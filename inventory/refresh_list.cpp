// SPDX-License-Identifier: MIT
#include "inventory/refresh_list.h"

#include "inventory/device_fields.h"
#include "inventory/discovery.h"

namespace veltrane {

void RefreshList(ToolContext& tool) { RefreshList(tool, {}); }

void RefreshList(ToolContext& tool, const DiscoveryLimits& limits) {
  for (ControlId button : {ControlId::RefreshListButton, ControlId::AccessViaWebButton,
                           ControlId::ApplyButton}) {
    tool.window.EnableControl(button, false);
  }
  tool.devices.ClearDevices();
  ClearDeviceFields(tool.window);
  DiscoverDevices(tool, limits);
  tool.window.EnableControl(ControlId::RefreshListButton, true);
}

}  // namespace veltrane
