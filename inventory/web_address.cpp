// SPDX-License-Identifier: MIT
#include "inventory/web_address.h"

#include <array>

#include "inventory/ipv4_address.h"

namespace veltrane {

namespace {

constexpr std::array<std::string_view, 2> kSchemePrefixes{"http://", "https://"};

}  // namespace

std::optional<std::string> ComposeWebAddress(std::string_view host, std::uint16_t port,
                                             std::uint8_t scheme) {
  if (scheme >= kSchemePrefixes.size()) return std::nullopt;
  std::string address(kSchemePrefixes[scheme]);
  address.append(host).append(":").append(std::to_string(port));
  return address;
}

bool IsDottedQuad(std::string_view host) { return ParseDottedQuad(host).has_value(); }

std::optional<std::string> WebPageAddress(const DeviceRecord& device) {
  const std::string_view host = device.ipAddress.text();
  if (!IsDottedQuad(host)) return std::nullopt;
  return ComposeWebAddress(host, device.webPort, device.webScheme);
}

}  // namespace veltrane
