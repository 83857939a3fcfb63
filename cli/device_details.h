// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/headless_window.h"
#include "cli/session.h"
#include "inventory/device_list.h"
#include "inventory/device_rows.h"

namespace veltrane::cli {

// The row of the device at `index`, after a completed details query: every field of the
// system-information and network-information replies, those the window shows as it shows
// them, the others made plain the same way.
DeviceRow DetailedRow(const HeadlessWindow& window, const DeviceList& devices, std::size_t index,
                      const std::vector<LocalInterface>& interfaces);

// Queries the details of the device at `index` of the session's list in a session of its own,
// as a selection in the window does: a device that stays silent makes the details query
// rediscover the list, and the session's list must keep the rows as they were found. Its row
// with the details, or with none where the query did not complete (the message printed).
DeviceRow QueryDetailsApart(Session& session, std::size_t index,
                            const std::vector<LocalInterface>& interfaces);

// The protocol choice's item for a protocol value, or the value in decimal.
std::string ProtocolName(int protocol);

}  // namespace veltrane::cli
