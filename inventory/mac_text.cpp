// SPDX-License-Identifier: MIT
#include "inventory/mac_text.h"

#include <charconv>

namespace veltrane {

std::string MacText(const MacAddress& mac) {
  // Written digit by digit: a list of thousands of devices makes this text for every row.
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text(mac.size() * 3 - 1, ':');
  for (std::size_t octet = 0; octet < mac.size(); ++octet) {
    text[octet * 3] = kDigits[mac[octet] >> 4];
    text[octet * 3 + 1] = kDigits[mac[octet] & 0xF];
  }
  return text;
}

std::optional<MacAddress> ParseMac(std::string_view text) {
  constexpr std::size_t kLength = 17;  // six octets of two digits and five separators
  if (text.size() != kLength) return std::nullopt;
  const char separator = text[2];
  if (separator != ':' && separator != '-') return std::nullopt;
  MacAddress mac{};
  for (std::size_t octet = 0; octet < mac.size(); ++octet) {
    const std::size_t at = octet * 3;
    if (octet > 0 && text[at - 1] != separator) return std::nullopt;
    const auto isHexDigit = [](char c) {
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    if (!isHexDigit(text[at]) || !isHexDigit(text[at + 1])) return std::nullopt;
    std::from_chars(text.data() + at, text.data() + at + 2, mac[octet], 16);
  }
  return mac;
}

}  // namespace veltrane
