// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>

#include "inventory/device_record.h"
#include "protocol/message_sink.h"
#include "protocol/socket_layer.h"

namespace veltrane {

// How a details query ended.
enum class DetailsOutcome {
  Shown,            // both replies came in and are in the record; the window shows them and
                    // enables "Access via web" and "Apply"
  NothingSelected,  // the window had no row selected: nothing sent, nothing changed
  NetworkFailed,    // the sockets reported a failure (its message shown), whatever else happened
  TimedOut,         // a reply did not come (the message shown); the window rediscovers its list
};

// Asks the device of `record`, through `via`, for its system information and then its network
// settings, and stores each reply in the record as it comes in; a reply that does not come
// ends it with its time-out message. Failures and time-outs go to `messages`. `whileOpen`
// runs once both replies are in, before the exchange closes, so that a failed release is
// told after it. Where `from` is not 0 only replies from that address count: the device's own
// among several answering with its MAC. Yields Shown, NetworkFailed or TimedOut.
DetailsOutcome FetchDetails(SocketLayer& sockets, MessageSink& messages, DeviceRecord& record,
                            InterfaceIndex via, const std::function<void()>& whileOpen = {},
                            std::uint32_t from = 0);

}  // namespace veltrane
