// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace veltrane {

// The 76-byte payload of a network settings update. The network-information reply carries
// the same layout after its header, so each value goes back where it was read from. Where
// each address field stands is in kAddressFields (inventory/settings_fields.h).
namespace network_settings_payload {

inline constexpr std::size_t kSize = 76;
inline constexpr std::size_t kProtocolOffset = 0;
inline constexpr std::size_t kAddressWidth = 15;  // dotted text, zero-padded, no terminator

}  // namespace network_settings_payload

}  // namespace veltrane
