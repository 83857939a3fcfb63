// SPDX-License-Identifier: MIT
#include "inventory/network_update.h"

#include <algorithm>
#include <array>

#include "inventory/details_query.h"
#include "inventory/network_settings_payload.h"
#include "inventory/refresh_list.h"
#include "inventory/settings_under_check.h"
#include "protocol/device_exchange.h"

namespace veltrane {

namespace {

namespace payload = network_settings_payload;

// The protocol byte, then each address field: the text the user entered, cut to its 15-byte
// slot and zero-padded, or else exactly the 15 bytes the device reported, which the entry
// may not have been able to show.
std::array<std::uint8_t, payload::kSize> SettingsPayload(const ProposedSettings& proposed,
                                                         const DeviceRecord& device) {
  std::array<std::uint8_t, payload::kSize> bytes{};
  bytes[payload::kProtocolOffset] = proposed.protocol;
  for (std::size_t i = 0; i < payload::kAddressSlots.size(); ++i) {
    const auto& slot = payload::kAddressSlots[i];
    const AddressValue& value = proposed.addresses[i];
    const auto destination = bytes.begin() + static_cast<std::ptrdiff_t>(slot.offset);
    if (value.edited) {
      std::copy_n(value.text.begin(), std::min(value.text.size(), payload::kAddressWidth), destination);
    } else {
      std::copy_n((device.*slot.reported).bytes().begin(), payload::kAddressWidth, destination);
    }
  }
  return bytes;
}

}  // namespace

void OnApply(ToolContext& tool) {
  const auto settings = SelectedDeviceSettings(tool);
  if (!settings) return;
  const std::vector<std::string> findings = CheckSettings(settings->proposed, settings->surroundings);
  if (!findings.empty() && !tool.window.ConfirmSettings(findings)) return;
  // The record goes with the refresh; the MAC address finds the device again afterwards.
  const MacAddress mac = settings->surroundings.device.mac;
  const unsigned via = tool.devices.SelectedInterface();

  DeviceExchange exchange(tool.sockets, tool.window);
  if (!exchange.Open(kSocketVersion11)) return;
  exchange.Send(Request(CMD_SET_NETWORK_INFO, mac,
                        SettingsPayload(settings->proposed, settings->surroundings.device)),
                via);
  const auto reply = exchange.Await({CMD_SET_NETWORK_INFO, mac, HEADER_SIZE}, kLongWait);
  if (!reply) {
    tool.window.ShowMessage(kUpdateTimedOutMessage);
  } else if (ReadReply(*reply)->header.status != 0) {
    tool.window.ShowMessage(kUpdateRefusedMessage);
  }
  exchange.Close();

  RefreshList(tool);
  if (const auto index = tool.devices.FindDeviceByMac(mac)) {
    tool.window.SelectDeviceRow(static_cast<int>(*index));
    QueryDeviceDetails(tool);
  }
}

}  // namespace veltrane
