// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "inventory/tool_context.h"

namespace veltrane {

// "Apply": sends the settings panel to the selected device, reports a refusal or a time-out,
// rediscovers the list, selects the same device again (by its MAC address) and shows its
// fresh settings.
void OnApply(ToolContext& tool);

// The messages of "Apply" when no reply came, and when the device answered with a failure.
inline constexpr std::string_view kUpdateTimedOutMessage = "Time out:Set network info!";
inline constexpr std::string_view kUpdateRefusedMessage = "Set network info failed!";

}  // namespace veltrane
