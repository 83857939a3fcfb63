// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>

#include "inventory/device_record.h"
#include "inventory/window_ops.h"

namespace veltrane {

// The 76-byte payload of a network settings update. The network-information reply carries
// the same layout after its header, so each value goes back where it was read from.
namespace network_settings_payload {

inline constexpr std::size_t kSize = 76;
inline constexpr std::size_t kProtocolOffset = 0;
inline constexpr std::size_t kAddressWidth = 15;  // dotted text, zero-padded, no terminator

// An address field: the entry that shows it, where the payload carries it and the record
// field the device reported it in.
struct AddressSlot {
  ControlId entry;
  std::size_t offset;
  TextField<kAddressWidth> DeviceRecord::*reported;
};

// In the order the entries are read, which is the order of AddressField.
inline constexpr std::array<AddressSlot, 5> kAddressSlots{{
    {ControlId::IpAddressEntry, 1, &DeviceRecord::ipAddress},
    {ControlId::SubnetMaskEntry, 16, &DeviceRecord::subnetMask},
    {ControlId::GatewayEntry, 31, &DeviceRecord::gateway},
    {ControlId::PrimaryDnsEntry, 46, &DeviceRecord::primaryDns},
    {ControlId::SecondaryDnsEntry, 61, &DeviceRecord::secondaryDns},
}};

}  // namespace network_settings_payload

}  // namespace veltrane
