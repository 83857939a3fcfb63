// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "cli/web_reachability.h"
#include "inventory/device_record.h"

namespace veltrane::cli {

// Where a device's web port may be tried: only at `repliedFrom`, the address its discovery
// reply came from, through `heardOn`, the interface it came in on, and only where its web address names that very host, so that what a reply
// says never sends a connection to another host. No web address, or port 0, is NoAddress; a
// web address on another host (or a reply whose sender is not known) is OtherHost.
WebTarget WebTargetOf(const DeviceRecord& device, std::uint32_t repliedFrom, InterfaceIndex heardOn);

}  // namespace veltrane::cli
