// SPDX-License-Identifier: MIT
#include "inventory/web_address.h"

#include <array>

namespace veltrane {

namespace {

constexpr std::array<std::string_view, 2> kSchemePrefixes{"http://", "https://"};

bool IsOctet(std::string_view field) {
  if (field.empty() || field.size() > 3 || (field.size() > 1 && field[0] == '0')) return false;
  int value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= 255;
}

}  // namespace

std::optional<std::string> ComposeWebAddress(std::string_view host, std::uint16_t port,
                                             std::uint8_t scheme) {
  if (scheme >= kSchemePrefixes.size()) return std::nullopt;
  std::string address(kSchemePrefixes[scheme]);
  address.append(host).append(":").append(std::to_string(port));
  return address;
}

bool IsDottedQuad(std::string_view host) {
  for (int field = 0; field < 4; ++field) {
    const std::size_t dot = host.find('.');
    const bool last = field == 3;
    if (last != (dot == std::string_view::npos)) return false;
    if (!IsOctet(host.substr(0, dot))) return false;
    host.remove_prefix(last ? host.size() : dot + 1);
  }
  return true;
}

std::optional<std::string> WebPageAddress(const DeviceRecord& device) {
  const std::string_view host = device.ipAddress.text();
  if (!IsDottedQuad(host)) return std::nullopt;
  return ComposeWebAddress(host, device.webPort, device.webScheme);
}

}  // namespace veltrane
