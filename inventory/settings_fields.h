// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "inventory/device_record.h"
#include "inventory/network_settings_payload.h"
#include "inventory/window_ops.h"

namespace veltrane {

// The address fields of the network settings, in the order of the payload.
enum class AddressField { IpAddress, SubnetMask, Gateway, PrimaryDns, SecondaryDns };

// One address field as every part of the tool handles it: the record, the datagrams, the
// window, the settings check and the command line.
struct AddressFieldInfo {
  AddressField field;
  // Where the record keeps what the device reported.
  TextField<network_settings_payload::kAddressWidth> DeviceRecord::*reported;
  // Where the settings payload carries it, as the network-information reply does after its
  // header.
  std::size_t offset;
  ControlId entry;
  // The entry's place when the panel is emptied, which puts the secondary name server before
  // the primary.
  std::size_t clearingTurn;
  const char* label;             // the window's caption beside the entry
  std::string_view option;       // veltrane-cli's option for it, without the dashes
  std::string_view sentenceName; // how a sentence of the settings check names it
  bool required;                 // a device cannot do without it; the others may be blank

  // The label without its colon, for texts that go on after the field's name.
  constexpr std::string_view caption() const {
    const std::string_view text(label);
    return text.substr(0, text.size() - 1);
  }
};

// In the order of AddressField.
inline constexpr std::array<AddressFieldInfo, 5> kAddressFields{{
    {AddressField::IpAddress, &DeviceRecord::ipAddress, 1, ControlId::IpAddressEntry, 0,
     "IP address:", "ip", "IP address", true},
    {AddressField::SubnetMask, &DeviceRecord::subnetMask, 16, ControlId::SubnetMaskEntry, 1,
     "Subnet mask:", "mask", "subnet mask", true},
    {AddressField::Gateway, &DeviceRecord::gateway, 31, ControlId::GatewayEntry, 2,
     "Default gateway:", "gateway", "default gateway", false},
    {AddressField::PrimaryDns, &DeviceRecord::primaryDns, 46, ControlId::PrimaryDnsEntry, 4,
     "Primary dns:", "dns1", "primary DNS server", false},
    {AddressField::SecondaryDns, &DeviceRecord::secondaryDns, 61, ControlId::SecondaryDnsEntry, 3,
     "Secondary dns:", "dns2", "secondary DNS server", false},
}};

constexpr const AddressFieldInfo& AddressFieldOf(AddressField field) {
  return kAddressFields[static_cast<std::size_t>(field)];
}

// Each row at its field's index, each label a caption, each field inside the payload, each
// turn of the clearing taken once.
static_assert([] {
  unsigned turnsTaken = 0;
  for (std::size_t i = 0; i < kAddressFields.size(); ++i) {
    const AddressFieldInfo& info = kAddressFields[i];
    if (static_cast<std::size_t>(info.field) != i || !std::string_view(info.label).ends_with(':') ||
        info.offset + network_settings_payload::kAddressWidth > network_settings_payload::kSize ||
        info.clearingTurn >= kAddressFields.size()) {
      return false;
    }
    turnsTaken |= 1u << info.clearingTurn;
  }
  return turnsTaken == (1u << kAddressFields.size()) - 1;
}());

// The protocol byte's values, by value: 0 static, 1 DHCP.
struct ProtocolNames {
  const char* choice;    // the protocol choice's item
  const char* ipStatus;  // the IP status field's text
  const char* word;      // the protocol in the command line's and the saved lists' fields
};
inline constexpr std::array<ProtocolNames, 2> kProtocols{{
    {"Static IP", "Static ip", "static"},
    {"DHCP", "DHCP", "dhcp"},
}};

// The protocol byte of a device that takes its addresses from the network; 0 is static.
inline constexpr std::uint8_t kDhcpProtocol = 1;

}  // namespace veltrane
