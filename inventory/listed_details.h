// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "inventory/device_list.h"
#include "inventory/device_rows.h"
#include "inventory/mac_clashes.h"
#include "protocol/local_interfaces.h"
#include "protocol/message_sink.h"
#include "protocol/socket_layer.h"

namespace veltrane {

// Asks the listed device at `index` for its details, on the interface it was first heard on,
// into a copy of its record: the list is left as discovery made it. Yields its row with the
// details when both replies came in, else its discovery row (details empty); failures and
// time-outs go to `messages`. What `list --details`, the device table and a saved list with
// details each ask for a device. A device whose MAC several devices answer with (`clashes`, of
// the same list) takes only the replies from its own address: each of them answers.
DeviceRow AskListedDetails(SocketLayer& sockets, MessageSink& messages, const DeviceList& devices,
                           std::size_t index, std::span<const MacClash> clashes,
                           const std::vector<LocalInterface>& interfaces);

}  // namespace veltrane
