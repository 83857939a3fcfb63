// SPDX-License-Identifier: MIT
#include "cli/option_values.h"

#include <charconv>
#include <cmath>

#include "inventory/mac_text.h"
#include "inventory/web_address.h"

namespace veltrane::cli {

std::optional<std::chrono::milliseconds> ListeningTime(std::string_view seconds) {
  double value = 0;
  const auto [end, error] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), value,
                                            std::chars_format::fixed);
  if (error != std::errc() || end != seconds.data() + seconds.size()) return std::nullopt;
  if (!(value > 0 && value <= kMaxListeningSeconds)) return std::nullopt;
  return std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(value * 1000)));
}

std::optional<std::size_t> DeviceCount(std::string_view text) {
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc() || end != text.data() + text.size() || count == 0) return std::nullopt;
  return count;
}

std::optional<std::uint32_t> Ipv4Address(std::string_view text) {
  if (!IsDottedQuad(text)) return std::nullopt;
  std::uint32_t address = 0;
  for (int part = 0; part < 4; ++part) {
    unsigned octet = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), octet);
    address = address << 8 | octet;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + (part < 3 ? 1 : 0));
  }
  return address;
}

DeviceKey ReadDeviceKey(std::string_view text) { return {std::string(text), ParseMac(text)}; }

}  // namespace veltrane::cli
