// SPDX-License-Identifier: MIT
#include "inventory/address_range.h"

#include "inventory/ipv4_address.h"

namespace veltrane {

// Splits the text at its first dash and reads each half as a dotted quad; equal ends are accepted
// and make a range of one address.
std::optional<AddressRange> ParseAddressRange(std::string_view text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto first = ParseDottedQuad(text.substr(0, dash));
  const auto last = ParseDottedQuad(text.substr(dash + 1));
  if (!first || !last || *first > *last) return std::nullopt;
  return AddressRange{*first, *last};
}

}  // namespace veltrane
