// SPDX-License-Identifier: MIT
#pragma once

#include "inventory/discovery.h"
#include "inventory/tool_context.h"

namespace veltrane {

// Empties the device list and the panels and discovers the devices anew; yields how the
// discovery ended. "Access via web" and "Apply" stay disabled until a details query completes.
ListOutcome RefreshList(ToolContext& tool);
// The same with a discovery of these limits. An overload, not a default argument: the window
// hands the one-argument form around as an operation.
ListOutcome RefreshList(ToolContext& tool, const DiscoveryLimits& limits);

}  // namespace veltrane
