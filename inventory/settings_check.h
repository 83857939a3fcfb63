// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "inventory/device_record.h"
#include "inventory/finding.h"
#include "inventory/settings_fields.h"
#include "protocol/local_interfaces.h"

namespace veltrane {

// One address field as it is about to be sent.
struct AddressValue {
  std::string text;     // dotted text; a part left blank stays empty ("10.1.."), "" for none
  bool edited = false;  // changed by the user since the device reported its settings
};

// What an update is about to send.
struct ProposedSettings {
  std::uint8_t protocol = 0;  // 0 static, kDhcpProtocol, or another value a device reported
  std::array<AddressValue, kAddressFields.size()> addresses;  // indexed by AddressField
};

// What the settings are checked against.
struct SettingsSurroundings {
  const DeviceRecord& device;               // the device's current settings
  std::vector<std::string> otherDeviceIps;  // the IP address texts other listed devices reported
  std::vector<LocalInterface> interfaces;   // the workstation's own addresses
  bool deviceAnsweredOverLoopback = false;
  std::size_t othersOfMac = 0;  // other listed devices that answer with the device's MAC
};

// Every reason to think the settings would lose the device or not do what the user meant,
// each a plain sentence naming the field, its kind without the device's own values; none when
// they look sound. Other devices that
// answer with the device's MAC would take the update too, whatever it holds. Under DHCP the
// address fields are not used and not checked. A field the user did not edit holds the device's own
// text, which goes back unchanged: its form is not judged (an IP address or mask that goes
// out empty is, whoever emptied it), blanks around it are ignored, and where it is an address
// it takes part in the rules that relate it to the other fields and devices. What the device
// already has on its own is not news: an IP address outside the workstation's networks is
// reported when the address or mask is edited, a name server when it is edited.
std::vector<Finding> CheckSettings(const ProposedSettings& proposed,
                                   const SettingsSurroundings& surroundings);

}  // namespace veltrane
