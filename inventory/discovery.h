// SPDX-License-Identifier: MIT
#pragma once

#include "inventory/tool_context.h"
#include "protocol/device_exchange.h"

namespace veltrane {

// How long a discovery listens for replies after its request.
inline constexpr WaitLimits kDiscoveryWait = kShortWait;

// Broadcasts one discovery request, collects replies for the whole wait and appends a
// record for each acceptable one, in order of arrival. Expects an empty device list.
void DiscoverDevices(ToolContext& tool);

}  // namespace veltrane
