// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

#include "inventory/list_outcome.h"
#include "inventory/tool_context.h"
#include "protocol/device_exchange.h"

namespace veltrane {

// How long a discovery listens for replies after its request.
inline constexpr WaitLimits kDiscoveryWait = kShortWait;
// How long a discovery listens unless it is told otherwise: the whole of its wait.
inline constexpr std::chrono::milliseconds kDiscoveryListening = kDiscoveryWait.span();
// How long discovery lets replies gather once it has taken all that were there: many devices
// answer in a burst, and waking for each reply costs more than taking it. Well within what
// a stock receive buffer holds of a burst (512 replies, about 2.5 ms at full pace).
inline constexpr std::chrono::milliseconds kDiscoveryGather{1};

// How long discovery listens and what may end it sooner. The defaults are the protocol's: the
// whole of the short wait, however many devices answer.
struct DiscoveryLimits {
  std::chrono::milliseconds listening = kDiscoveryListening;
  // Asked after each datagram handled; true ends the listening there.
  std::function<bool(const DeviceList&)> enough;
};

// A discovery of `listening` that ends as soon as the device of `mac` answered. Only the
// newest record is looked at: a device already listed ended it when it was added.
DiscoveryLimits UntilHeard(const MacAddress& mac, std::chrono::milliseconds listening);

// Broadcasts one discovery request, collects replies for the whole wait and appends a
// record for each acceptable one to `devices`, in order of arrival; failures are reported to
// `messages`. Expects an empty device list.
ListOutcome DiscoverDevices(SocketLayer& sockets, MessageSink& messages, DeviceList& devices,
                            const DiscoveryLimits& limits = {});
// The same into the window's list, its failures shown by the window.
inline ListOutcome DiscoverDevices(ToolContext& tool, const DiscoveryLimits& limits = {}) {
  return DiscoverDevices(tool.sockets, tool.window, tool.devices, limits);
}

// Each acceptable reply of one discovery as it is heard: its record, the interface it came in
// on and the address it came from (host byte order, 0 where not known).
using ReplyHandler = std::function<void(const DeviceRecord& record, InterfaceIndex interfaceIndex, std::uint32_t from)>;
// Broadcasts one discovery request and hands every acceptable reply of `listening` to `heard`
// in order of arrival, nothing kept: for a caller that keeps less of a device than its record.
ListOutcome DiscoverReplies(SocketLayer& sockets, MessageSink& messages, std::chrono::milliseconds listening,
                            const ReplyHandler& heard);

}  // namespace veltrane
