// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

#include "inventory/network_settings_payload.h"
#include "inventory/settings_check.h"

namespace veltrane::cli {

// The address fields `set` takes, in the order of the payload (and of AddressField).
struct AddressOption {
  AddressField field;
  std::string_view option;   // the command line's name, without the dashes
  std::string_view caption;  // the window's caption for the entry
  bool blankAllowed;         // a device needs an address and a mask; the others may be blank

  ControlId entry() const {
    return network_settings_payload::kAddressSlots[static_cast<std::size_t>(field)].entry;
  }
};

inline constexpr std::array<AddressOption, 5> kAddressOptions{{
    {AddressField::IpAddress, "ip", "IP address", false},
    {AddressField::SubnetMask, "mask", "Subnet mask", false},
    {AddressField::Gateway, "gateway", "Default gateway", true},
    {AddressField::PrimaryDns, "dns1", "Primary dns", true},
    {AddressField::SecondaryDns, "dns2", "Secondary dns", true},
}};

// The protocol choice's items, by index.
inline constexpr std::array<std::string_view, 2> kProtocolNames{"Static IP", "DHCP"};

}  // namespace veltrane::cli
