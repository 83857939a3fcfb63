// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inventory/device_record.h"

namespace veltrane {

// "http://HOST:PORT" for scheme 0, "https://HOST:PORT" for scheme 1, the port always written;
// no address for any other scheme.
std::optional<std::string> ComposeWebAddress(std::string_view host, std::uint16_t port,
                                             std::uint8_t scheme);

// The address of the device's web page, only when its IP address text names an IPv4 address:
// the device's text must not decide what the desktop opens.
std::optional<std::string> WebPageAddress(const DeviceRecord& device);

// What the user is told when the device has no web page address to open: what it reported
// for each part that is wrong, its IP address or its web scheme.
std::string NoWebAddressMessage(const DeviceRecord& device);

}  // namespace veltrane
