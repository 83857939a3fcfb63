// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>

#include "inventory/window_ops.h"

namespace veltrane {

// The 76-byte payload of a network settings update. The network-information reply carries
// the same layout after its header, so each value goes back where it was read from.
namespace network_settings_payload {

inline constexpr std::size_t kSize = 76;
inline constexpr std::size_t kProtocolOffset = 0;
inline constexpr std::size_t kAddressWidth = 15;  // dotted text, zero-padded, no terminator

struct AddressSlot {
  ControlId entry;
  std::size_t offset;
};

// In the order the entries are read.
inline constexpr std::array<AddressSlot, 5> kAddressSlots{{
    {ControlId::IpAddressEntry, 1},
    {ControlId::SubnetMaskEntry, 16},
    {ControlId::GatewayEntry, 31},
    {ControlId::PrimaryDnsEntry, 46},
    {ControlId::SecondaryDnsEntry, 61},
}};

}  // namespace network_settings_payload

}  // namespace veltrane
