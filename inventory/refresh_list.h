// SPDX-License-Identifier: MIT
#pragma once

#include "inventory/tool_context.h"

namespace veltrane {

// Empties the device list and the panels and discovers the devices anew. "Access via web"
// and "Apply" stay disabled until a details query completes.
void RefreshList(ToolContext& tool);

}  // namespace veltrane
