// SPDX-License-Identifier: MIT
#include "inventory/settings_change.h"

#include "inventory/detail_field.h"
#include "inventory/display_text.h"
#include "inventory/settings_fields.h"
#include "inventory/settings_under_check.h"

namespace veltrane {

namespace {

// The protocol choice's item for a value, as the window selects it: none for a value it has
// no item for.
std::string ProtocolShown(int protocol) {
  return protocol >= 0 && static_cast<std::size_t>(protocol) < kProtocols.size()
             ? ProtocolText(protocol, &ProtocolNames::choice)
             : "none";
}

std::string AddressShown(const std::string& text) { return text.empty() ? "blank" : text; }

// An address of the device as the window's entry shows it.
std::string Reported(const DeviceRecord& device, const AddressFieldInfo& address) {
  return DisplayText(device.*address.reported);
}

// Each address the request gives, with its field.
template <typename Visit>
void ForEachGiven(const SettingsRequest& request, Visit visit) {
  for (const AddressFieldInfo& address : kAddressFields) {
    const auto& value = request.addresses[static_cast<std::size_t>(address.field)];
    if (value) visit(address, *value);
  }
}

}  // namespace

ProposedSettings ProposedFor(const DeviceRecord& device, const SettingsRequest& request) {
  return ProposeSettings(device, static_cast<std::uint8_t>(request.protocol), request.addresses);
}

std::vector<std::string> ChangeLines(const DeviceRecord& device, const SettingsRequest& request) {
  std::vector<std::string> lines{"Protocol: " + ProtocolShown(device.protocol) + " → " +
                                 ProtocolShown(request.protocol)};
  ForEachGiven(request, [&](const AddressFieldInfo& address, const std::string& value) {
    lines.push_back(std::string(address.caption()) + ": " + AddressShown(Reported(device, address)) +
                    " → " + AddressShown(value));
  });
  return lines;
}

std::string ChangedLine(const DeviceRecord& device, const SettingsRequest& request) {
  std::string line;
  const auto add = [&](std::string change) { line += (line.empty() ? "" : ", ") + change; };
  if (device.protocol != request.protocol) {
    add("Protocol: " + ProtocolShown(device.protocol) + " → " + ProtocolShown(request.protocol));
  }
  ForEachGiven(request, [&](const AddressFieldInfo& address, const std::string& value) {
    const std::string shown = Reported(device, address);
    if (shown != value) add(std::string(address.caption()) + ": " + AddressShown(shown) + " → " + AddressShown(value));
  });
  return line;
}

std::vector<SettingChange> Changes(const DeviceRecord& device, const SettingsRequest& request) {
  std::vector<SettingChange> changes;
  if (device.protocol != request.protocol) {
    changes.push_back({"protocol", ProtocolText(device.protocol), ProtocolText(request.protocol)});
  }
  ForEachGiven(request, [&](const AddressFieldInfo& address, const std::string& value) {
    const std::string shown = Reported(device, address);
    if (shown != value) changes.push_back({std::string(address.option), shown, value});
  });
  return changes;
}

std::vector<std::string> Unconfirmed(const DeviceRecord& device, const SettingsRequest& request) {
  std::vector<std::string> differences;
  if (device.protocol != request.protocol) {
    differences.push_back("protocol " + ProtocolShown(device.protocol) + ", not " +
                          ProtocolShown(request.protocol));
  }
  ForEachGiven(request, [&](const AddressFieldInfo& address, const std::string& value) {
    const std::string shown = Reported(device, address);
    if (shown != value) {
      differences.push_back(std::string(address.caption()) + " " + AddressShown(shown) + ", not " +
                            AddressShown(value));
    }
  });
  return differences;
}

}  // namespace veltrane
