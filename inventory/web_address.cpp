// SPDX-License-Identifier: MIT
#include "inventory/web_address.h"

#include <array>

#include "inventory/display_text.h"

namespace veltrane {

namespace {

constexpr std::array<std::string_view, 2> kSchemePrefixes{"http://", "https://"};
constexpr int kFields = 4;
constexpr std::size_t kMaxDigits = 3;
constexpr int kMaxOctet = 255;

std::optional<int> Octet(std::string_view field) {
  if (field.empty() || field.size() > kMaxDigits) return std::nullopt;
  int value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > kMaxOctet) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> ComposeWebAddress(std::string_view host, std::uint16_t port,
                                             std::uint8_t scheme) {
  if (scheme >= kSchemePrefixes.size()) return std::nullopt;
  std::string address(kSchemePrefixes[scheme]);
  address.append(host).append(":").append(std::to_string(port));
  return address;
}

std::optional<std::string> DottedQuad(std::string_view text) {
  std::string quad;
  for (int field = 0; field < kFields; ++field) {
    const std::size_t dot = text.find('.');
    const bool last = field == kFields - 1;
    if (last != (dot == std::string_view::npos)) return std::nullopt;
    const auto octet = Octet(text.substr(0, dot));
    if (!octet) return std::nullopt;
    quad.append(std::to_string(*octet)).append(last ? "" : ".");
    text.remove_prefix(last ? text.size() : dot + 1);
  }
  return quad;
}

std::optional<std::string> WebPageAddress(const DeviceRecord& device) {
  const auto host = DottedQuad(device.ipAddress.text());
  if (!host) return std::nullopt;
  return ComposeWebAddress(*host, device.webPort, device.webScheme);
}

std::string NoWebAddressMessage(const DeviceRecord& device) {
  return "The device reported no usable web address (IP address \"" +
         DisplayText(device.ipAddress) + "\").";
}

}  // namespace veltrane
