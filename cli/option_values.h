// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/invocation.h"

namespace veltrane::cli {

// Each reads one value of the command line; nothing when the value is unusable.

// Seconds above 0 and at most `most`, fractions allowed, rounded up to whole milliseconds.
std::optional<std::chrono::milliseconds> SecondsUpTo(std::string_view seconds, std::chrono::seconds most);
// The most --timeout listens, and the most watch waits between its rounds.
inline constexpr std::chrono::seconds kMaxListening{60};
inline constexpr std::chrono::seconds kMaxInterval{3600};

// A whole number of at least 1.
std::optional<std::size_t> DeviceCount(std::string_view text);

// Dotted decimal: four numbers of 0 to 255 without leading zeros, at most 15 characters.
std::optional<std::uint32_t> Ipv4Address(std::string_view text);

// A MAC address when the text is one, else the name to look for.
DeviceKey ReadDeviceKey(std::string_view text);

}  // namespace veltrane::cli
