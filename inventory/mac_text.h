// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/datagram.h"

namespace veltrane {

// "00:11:22:aa:bb:cc": lower-case hexadecimal octets joined by colons, first octet first.
std::string MacText(const MacAddress& mac);

// Six two-digit hexadecimal octets joined by colons or by dashes, in either case.
std::optional<MacAddress> ParseMac(std::string_view text);

}  // namespace veltrane
