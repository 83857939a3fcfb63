// SPDX-License-Identifier: MIT
#include "inventory/web_address.h"

#include <array>

#include "inventory/display_text.h"
#include "inventory/ipv4_address.h"

namespace veltrane {

namespace {

// Builds a device's web address from its reported IP text, port and scheme, or yields nothing if
// the text or scheme is unusable. An entry's position is its scheme number, so reordering the
// prefixes changes the addresses.
constexpr std::array<std::string_view, 2> kSchemePrefixes{"http://", "https://"};

}  // namespace

std::optional<std::string> ComposeWebAddress(std::string_view host, std::uint16_t port,
                                             std::uint8_t scheme) {
  // Bounds the index below: with two prefixes, scheme 2 returns nothing instead of reading past
  // the array.
  if (scheme >= kSchemePrefixes.size()) return std::nullopt;
  std::string address(kSchemePrefixes[scheme]);
  address.append(host).append(":").append(std::to_string(port));
  return address;
}

std::optional<std::string> WebPageAddress(const DeviceRecord& device) {
  const auto host = DottedQuad(device.ipAddress.text());
  if (!host) return std::nullopt;
  return ComposeWebAddress(*host, device.webPort, device.webScheme);
}

std::string NoWebAddressMessage(const DeviceRecord& device) {
  // What the device reported for each part of the address that is wrong.
  std::string causes;
  const auto add = [&](const std::string& cause) { causes += (causes.empty() ? "" : "; ") + cause; };
  if (!DottedQuad(device.ipAddress.text())) add("IP address \"" + DisplayText(device.ipAddress) + "\"");
  if (device.webScheme >= kSchemePrefixes.size()) {
    add("web scheme " + std::to_string(device.webScheme) + ", neither http nor https");
  }
  return "The device reported no usable web address (" + causes + ").";
}

}  // namespace veltrane
