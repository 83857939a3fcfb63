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

// Four decimal fields of 0 to 255 joined by dots, without leading zeros: a URL parser would
// read "010" as octal and open another host than the one shown.
bool IsDottedQuad(std::string_view host);

// The address of the device's web page, only when its host is a dotted-quad IPv4 address:
// the device's text must not decide what the desktop opens.
std::optional<std::string> WebPageAddress(const DeviceRecord& device);

}  // namespace veltrane
