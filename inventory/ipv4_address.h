// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrane {

// Four decimal fields of 0 to 255 joined by dots, without leading zeros (a reader could take
// "010" for octal), as a number in host byte order; nothing for any other text.
std::optional<std::uint32_t> ParseDottedQuad(std::string_view text);

// An address as a device reports it: a dotted quad, with any blanks or line ends around it
// that some devices pad their fields with, and leading zeros read as decimal as the address
// entry reads them ("127.000.000.013" is 127.0.0.13).
std::optional<std::uint32_t> ParseReportedAddress(std::string_view text);

// An address still being entered: at most four fields, each blank or 0 to 255, fewer than
// four of them filled ("10.1..", "10.1").
bool IsPartialDottedQuad(std::string_view text);

// The address in dotted decimal.
std::string DottedQuad(std::uint32_t address);

// The IPv4 address a device's text names, in dotted decimal without leading zeros: four
// decimal fields of one to three digits, 0 to 255, read as the address entry reads them
// ("192.168.001.010" is 192.168.1.10). Nothing for any other text. A URL parser would read
// "010" as octal and open another host than the one shown, so only this form is handed on.
std::optional<std::string> DottedQuad(std::string_view text);

constexpr bool IsLoopbackAddress(std::uint32_t address) { return address >> 24 == 127; }

}  // namespace veltrane
