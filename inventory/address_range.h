// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace veltrane {

// The IPv4 addresses from `first` to `last`, both included, in host byte order.
struct AddressRange {
  std::uint32_t first;
  std::uint32_t last;

  std::uint64_t size() const { return std::uint64_t{last} - first + 1; }
  // The address `index` places after the first; index must be below size().
  std::uint32_t at(std::uint64_t index) const { return first + static_cast<std::uint32_t>(index); }
};

// "FIRST-LAST": two addresses in dotted decimal (no leading zeros, no blanks), the first not
// above the last. Nothing for any other text.
std::optional<AddressRange> ParseAddressRange(std::string_view text);

}  // namespace veltrane
