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

// The IPv4 address a device's text names, in dotted decimal without leading zeros: four
// decimal fields of one to three digits, 0 to 255, read as the address entry reads them
// ("192.168.001.010" is 192.168.1.10). Nothing for any other text. A URL parser would read
// "010" as octal and open another host than the one shown, so only this form is handed on.
std::optional<std::string> DottedQuad(std::string_view text);

// The address of the device's web page, only when its IP address text names an IPv4 address:
// the device's text must not decide what the desktop opens.
std::optional<std::string> WebPageAddress(const DeviceRecord& device);

// What the user is told when the device has no web page address to open.
std::string NoWebAddressMessage(const DeviceRecord& device);

}  // namespace veltrane
