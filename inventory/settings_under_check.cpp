// SPDX-License-Identifier: MIT
#include "inventory/settings_under_check.h"

#include <algorithm>

#include "inventory/ipv4_address.h"
#include "inventory/mac_clashes.h"
#include "inventory/settings_fields.h"

namespace veltrane {

namespace {

ProposedSettings ReadProposedSettings(const WindowOps& window, const DeviceRecord& device) {
  // The box cannot show every protocol a device reports, and may hold what was chosen for
  // another device: unless the user chose one, the device's own value goes back.
  const std::uint8_t protocol = window.ProtocolChosen() ? static_cast<std::uint8_t>(window.ProtocolChoice())
                                                        : device.protocol;
  // Under DHCP the disabled entries may still hold what was typed under Static before; the
  // device's own addresses go back instead.
  const bool typedCounts = protocol != kDhcpProtocol;
  GivenAddresses typed;
  for (const AddressFieldInfo& field : kAddressFields) {
    if (typedCounts && window.EntryEdited(field.entry)) {
      typed[static_cast<std::size_t>(field.field)] = window.ReadEntryText(field.entry);
    }
  }
  return ProposeSettings(device, protocol, typed);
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

ProposedSettings ProposeSettings(const DeviceRecord& device, std::uint8_t protocol,
                                 const GivenAddresses& given) {
  ProposedSettings proposed;
  proposed.protocol = protocol;
  for (const AddressFieldInfo& field : kAddressFields) {
    const auto& text = given[static_cast<std::size_t>(field.field)];
    proposed.addresses[static_cast<std::size_t>(field.field)] =
        text ? AddressValue{*text, true} : AddressValue{std::string((device.*field.reported).text()), false};
  }
  return proposed;
}

SettingsSurroundings SurroundingsOf(const DeviceList& devices, std::size_t index,
                                    const DeviceRecord& device,
                                    std::vector<LocalInterface> interfaces) {
  SettingsSurroundings around{device, {}, std::move(interfaces), false};
  // The same device heard twice is not another device.
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (devices[i].mac != device.mac) around.otherDeviceIps.emplace_back(devices[i].ipAddress.text());
  }
  around.deviceAnsweredOverLoopback =
      AnsweredOverLoopback(device, devices.HeardOn(index), around.interfaces);
  const std::size_t ofMac = DevicesWithMac(devices, device.mac).devices.size();
  around.othersOfMac = ofMac > 1 ? ofMac - 1 : 0;
  return around;
}

std::optional<SettingsUnderCheck> SelectedDeviceSettings(ToolContext& tool) {
  const auto row = tool.devices.SelectedIndex();
  if (!row) return std::nullopt;
  const DeviceRecord& device = tool.devices[*row];
  return SettingsUnderCheck{ReadProposedSettings(tool.window, device),
                            SurroundingsOf(tool.devices, *row, device, tool.sockets.Interfaces())};
}

}  // namespace veltrane
