// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "inventory/settings_row.h"
#include "protocol/message_sink.h"
#include "protocol/socket_layer.h"

namespace veltrane {

// Sends `request` to the row's device (found) and notes in the row how it ended; every failure
// is told to `messages`. `listening`: the update is confirmed by a rediscovery that ends once
// the device answered within it; none: by the device's own network settings. An update the
// device took but answered too late is in place all the same. `goingOut` runs just before
// the update goes out.
void SendRowUpdate(SocketLayer& sockets, MessageSink& messages, SettingsRow& row, const SettingsRequest& request,
                   std::optional<std::chrono::milliseconds> listening, const std::function<void()>& goingOut);

}  // namespace veltrane
