// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "cli/headless_window.h"
#include "inventory/detail_field.h"
#include "inventory/device_record.h"

namespace veltrane::cli {

// Every field of the system-information and network-information replies, after a completed
// details query: those the window shows as it shows them, the others made plain the same way.
std::vector<DetailField> DeviceDetails(const HeadlessWindow& window, const DeviceRecord& device);

// The protocol choice's item for a protocol value, or the value in decimal.
std::string ProtocolName(int protocol);

}  // namespace veltrane::cli
