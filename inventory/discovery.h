// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

#include "inventory/tool_context.h"
#include "protocol/device_exchange.h"

namespace veltrane {

// How long a discovery listens for replies after its request.
inline constexpr WaitLimits kDiscoveryWait = kShortWait;

// How long discovery listens and what may end it sooner. The defaults are the protocol's: the
// whole of the short wait, however many devices answer.
struct DiscoveryLimits {
  std::chrono::milliseconds listening = kDiscoveryWait.span();
  // Asked after each datagram handled; true ends the listening there.
  std::function<bool(const DeviceList&)> enough;
};

// Broadcasts one discovery request, collects replies for the whole wait and appends a
// record for each acceptable one, in order of arrival. Expects an empty device list.
void DiscoverDevices(ToolContext& tool, const DiscoveryLimits& limits = {});

}  // namespace veltrane
