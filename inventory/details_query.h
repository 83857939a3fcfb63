// SPDX-License-Identifier: MIT
#pragma once

#include "inventory/details_fetch.h"
#include "inventory/tool_context.h"

namespace veltrane {

// Asks the selected device for its system information and its network settings, stores the
// answers in its record and shows them; a device that stays silent makes the list be
// rediscovered.
DetailsOutcome QueryDeviceDetails(ToolContext& tool);

}  // namespace veltrane
