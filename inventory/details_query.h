// SPDX-License-Identifier: MIT
#pragma once

#include "inventory/tool_context.h"

namespace veltrane {

// How a details query ended.
enum class DetailsOutcome {
  Shown,            // both replies came in and are shown; "Access via web" and "Apply" enabled
  NothingSelected,  // no row selected: nothing sent, nothing changed
  NetworkFailed,    // the sockets reported a failure (its message shown), whatever else happened
  TimedOut,         // a reply did not come (the message shown); the list has been rediscovered
};

// Asks the selected device for its system information and its network settings, stores the
// answers in its record and shows them; a device that stays silent makes the list be
// rediscovered.
DetailsOutcome QueryDeviceDetails(ToolContext& tool);

}  // namespace veltrane
