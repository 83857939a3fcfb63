// SPDX-License-Identifier: MIT
#include "cli/option_values.h"

#include <charconv>
#include <cmath>

#include "inventory/mac_text.h"
#include "inventory/ipv4_address.h"

namespace veltrane::cli {

// Turns the texts of command-line options into checked values. A number or address that cannot be
// used yields nothing, while a device key takes any text, as a MAC address or else as a name.
std::optional<std::chrono::milliseconds> SecondsUpTo(std::string_view seconds, std::chrono::seconds most) {
  double value = 0;
  const auto [end, error] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), value,
                                            std::chars_format::fixed);
  // from_chars stops at the first character it cannot use, so without the end check "5s" would
  // pass as 5.
  if (error != std::errc() || end != seconds.data() + seconds.size()) return std::nullopt;
  // Phrased as a negated acceptance so that "nan", which from_chars reads, is refused too: its
  // comparisons are false.
  if (!(value > 0 && value <= std::chrono::duration<double>(most).count())) return std::nullopt;
  // Rounding up keeps a tiny value from becoming no wait at all: 0.0004 s is 0.4 ms and gives 1
  // ms.
  return std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(value * 1000)));
}

std::optional<std::size_t> DeviceCount(std::string_view text) {
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc() || end != text.data() + text.size() || count == 0) return std::nullopt;
  return count;
}

std::optional<std::uint32_t> Ipv4Address(std::string_view text) { return ParseDottedQuad(text); }

DeviceKey ReadDeviceKey(std::string_view text) { return {std::string(text), ParseMac(text)}; }

}  // namespace veltrane::cli
