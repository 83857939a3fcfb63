// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "inventory/device_record.h"

namespace veltrane {

// A new record from a discovery reply of either form, or nothing for any other datagram
// (another command, neither form, or too short for what its form carries).
std::unique_ptr<DeviceRecord> ReadDiscoveryReply(std::span<const std::uint8_t> datagram);

}  // namespace veltrane
