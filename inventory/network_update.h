// SPDX-License-Identifier: MIT
#pragma once

#include "inventory/settings_update.h"
#include "inventory/tool_context.h"

namespace veltrane {

// "Apply": sends the settings panel to the selected device, reports a refusal or a time-out,
// rediscovers the list, selects the same device again (by its MAC address) and shows its
// fresh settings.
ApplyOutcome OnApply(ToolContext& tool);

}  // namespace veltrane
