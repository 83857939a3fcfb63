// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "device.h"
#include "header.h"

namespace devsim {

// One device field at its offset from the start of a datagram.
struct Placement {
  std::size_t offset;
  Field field;
};

// The reply of `device` to one of the commands it answers. The header carries the command,
// `status`, the payload length and the device's MAC; a settings reply is the header alone.
Bytes BuildReply(const Device& device, std::uint16_t command, std::uint16_t status);

// Size of a settings request: the settings sit at the offsets of the network-info reply.
std::size_t SettingsRequestSize();
// Takes the protocol byte and the five address texts of a settings request into `device`.
void StoreSettings(std::span<const std::uint8_t> request, Device& device);

}  // namespace devsim
