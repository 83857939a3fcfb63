// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

namespace veltrane::fuzz {

// Runs a details query of the device whose answer to `fuzzedCommand` (16 or 18) is the
// fuzz input, a script of datagrams (WatchedSockets::DeliverOnSend); the device answers its
// other request and discovery properly. Traps when an invariant of the query fails.
void FuzzDetailsQuery(std::uint16_t fuzzedCommand, std::span<const std::uint8_t> input);

}  // namespace veltrane::fuzz
