// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "inventory/settings_fields.h"

namespace veltrane {

// How a field is written where the format has types (JSON): a text, a number (its text is
// decimal digits, or empty where the device did not say), or the names of the interfaces.
enum class FieldKind { Text, Number, Names };

// One column of the device rows: its key in CSV headers and JSON, and its caption in tables.
struct FieldColumn {
  std::string_view key;
  std::string_view caption;
  FieldKind kind = FieldKind::Text;
};

// The fields discovery tells, in their order.
inline constexpr std::array<FieldColumn, 5> kDiscoveryColumns{{
    {"name", "Name"},
    {"ip", "IP address"},
    {"mac", "MAC address"},
    {"web_url", "Web address"},
    {"interfaces", "Interfaces", FieldKind::Names},
}};

// An address field's column: its option's name, the window's caption.
constexpr FieldColumn AddressColumn(AddressField field) {
  return {AddressFieldOf(field).option, AddressFieldOf(field).caption()};
}

// The fields of the system-information and network-information replies that discovery does
// not tell, in their order after the discovery fields; the captions are the window's.
inline constexpr std::array<FieldColumn, 13> kDetailColumns{{
    {"firmware", "Firmware Version"},
    {"description", "Description"},
    {"ip_status", "IP status"},
    {"protocol", "Protocol"},
    AddressColumn(AddressField::SubnetMask),
    AddressColumn(AddressField::Gateway),
    AddressColumn(AddressField::PrimaryDns),
    AddressColumn(AddressField::SecondaryDns),
    {"tag", "Tag"},
    {"flag", "Flag", FieldKind::Number},
    {"date", "Date"},
    {"time", "Time"},
    {"time_zone", "Time zone", FieldKind::Number},
}};

// A device's details, one text for each of kDetailColumns.
using DetailTexts = std::array<std::string, kDetailColumns.size()>;

// The last column of rows that carry details: whether the device answered its details query.
inline constexpr FieldColumn kStatusColumn{"status", "Status"};
inline constexpr std::string_view kDetailsAnswered = "ok";
inline constexpr std::string_view kDetailsUnanswered = "no answer to its details query";

// A protocol value by one of its names (by default as the details give it: "static",
// "dhcp"), any other value in decimal.
inline std::string ProtocolText(int protocol, const char* ProtocolNames::*name = &ProtocolNames::word) {
  if (protocol >= 0 && static_cast<std::size_t>(protocol) < kProtocols.size()) {
    return kProtocols[static_cast<std::size_t>(protocol)].*name;
  }
  return std::to_string(protocol);
}

}  // namespace veltrane
