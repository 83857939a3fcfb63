// SPDX-License-Identifier: MIT
#pragma once

#include "inventory/discovery.h"
#include "inventory/tool_context.h"

namespace veltrane {

// How "Apply" ended: Applied, or the first thing that went wrong.
enum class ApplyOutcome {
  Applied,            // the device took the settings, was found again and shows its fresh ones
  NothingSelected,    // no row selected: nothing sent
  Declined,           // the user would not send settings the check found fault with: nothing sent
  NetworkFailed,      // the sockets of the update reported a failure (its message shown)
  TimedOut,           // the device did not answer the update (the message shown)
  Refused,            // the device answered that it did not take the settings (the message shown)
  RediscoveryFailed,  // the discovery after the update reported a failure (its message shown)
  NotFoundAgain,      // the device took the settings but did not answer the discovery after
  NotShownAgain,      // found again, but its details query failed (its message shown)
};

// "Apply": sends the settings panel to the selected device, reports a refusal or a time-out,
// rediscovers the list, selects the same device again (by its MAC address) and shows its
// fresh settings.
ApplyOutcome OnApply(ToolContext& tool);
// The same with a rediscovery of these limits: one that may end as soon as the device
// answered again. An overload, as for RefreshList: the window hands the one-argument form
// around as an operation.
ApplyOutcome OnApply(ToolContext& tool, const DiscoveryLimits& rediscovery);

}  // namespace veltrane
