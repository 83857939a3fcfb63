// SPDX-License-Identifier: MIT
#include "inventory/settings_under_check.h"

#include <algorithm>

#include "inventory/ipv4_address.h"
#include "inventory/settings_fields.h"

namespace veltrane {

namespace {

ProposedSettings ReadProposedSettings(const WindowOps& window, const DeviceRecord& device) {
  ProposedSettings proposed;
  // The box cannot show every protocol a device reports, and may hold what was chosen for
  // another device: unless the user chose one, the device's own value goes back.
  proposed.protocol = window.ProtocolChosen() ? static_cast<std::uint8_t>(window.ProtocolChoice())
                                              : device.protocol;
  // Under DHCP the disabled entries may still hold what was typed under Static before; the
  // device's own addresses go back instead.
  const bool typedCounts = proposed.protocol != kDhcpProtocol;
  for (const AddressFieldInfo& field : kAddressFields) {
    proposed.addresses[static_cast<std::size_t>(field.field)] =
        typedCounts && window.EntryEdited(field.entry)
            ? AddressValue{window.ReadEntryText(field.entry), true}
            : AddressValue{std::string((device.*field.reported).text()), false};
  }
  return proposed;
}

// A device heard on a loopback interface runs on this workstation, as the simulator does.
// Where no interface is named, a device that reports a loopback address while the workstation
// has nothing but loopback interfaces can only have answered over one.
bool AnsweredOverLoopback(const DeviceRecord& device, std::span<const InterfaceIndex> heardOn,
                          const std::vector<LocalInterface>& interfaces) {
  const auto isLoopback = [](const LocalInterface& interface) { return interface.loopback; };
  const bool heardOnLoopback = std::any_of(interfaces.begin(), interfaces.end(), [&](const auto& i) {
    return i.loopback && std::find(heardOn.begin(), heardOn.end(), i.index) != heardOn.end();
  });
  const bool onlyLoopback =
      !interfaces.empty() && std::all_of(interfaces.begin(), interfaces.end(), isLoopback);
  const auto reported = ParseReportedAddress(device.ipAddress.text());
  return heardOnLoopback || (onlyLoopback && reported && IsLoopbackAddress(*reported));
}

}  // namespace

std::optional<SettingsUnderCheck> SelectedDeviceSettings(ToolContext& tool) {
  const auto row = tool.devices.SelectedIndex();
  if (!row) return std::nullopt;
  const DeviceRecord* device = &tool.devices[*row];

  SettingsUnderCheck settings{ReadProposedSettings(tool.window, *device),
                              {*device, {}, tool.sockets.Interfaces(), false}};
  SettingsSurroundings& around = settings.surroundings;
  // The same device heard twice is not another device.
  for (std::size_t i = 0; i < tool.devices.size(); ++i) {
    if (tool.devices[i].mac != device->mac) {
      around.otherDeviceIps.emplace_back(tool.devices[i].ipAddress.text());
    }
  }
  around.deviceAnsweredOverLoopback =
      AnsweredOverLoopback(*device, tool.devices.HeardOn(*row), around.interfaces);
  return settings;
}

}  // namespace veltrane
