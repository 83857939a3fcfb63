// SPDX-License-Identifier: MIT
#include "inventory/network_update.h"

#include <algorithm>
#include <array>

#include "inventory/details_query.h"
#include "inventory/network_settings_payload.h"
#include "inventory/refresh_list.h"
#include "protocol/device_exchange.h"

namespace veltrane {

namespace {

namespace payload = network_settings_payload;

// The panel as the device reads it: the protocol index as one byte (none selected, -1, is
// 255), then each entry's text as read, cut to its 15-byte slot and zero-padded.
std::array<std::uint8_t, payload::kSize> ReadSettingsPanel(const WindowOps& window) {
  std::array<std::uint8_t, payload::kSize> bytes{};
  bytes[payload::kProtocolOffset] = static_cast<std::uint8_t>(window.ProtocolChoice());
  for (const auto& slot : payload::kAddressSlots) {
    const std::string text = window.ReadEntryText(slot.entry);
    std::copy_n(text.begin(), std::min(text.size(), payload::kAddressWidth),
                bytes.begin() + slot.offset);
  }
  return bytes;
}

}  // namespace

void OnApply(ToolContext& tool) {
  const DeviceRecord* record = tool.devices.SelectedRecord();
  if (record == nullptr) return;
  // The record goes with the refresh; the MAC address finds the device again afterwards.
  const MacAddress mac = record->mac;
  const unsigned via = tool.devices.SelectedInterface();

  DeviceExchange exchange(tool.sockets, tool.window);
  if (!exchange.Open(kSocketVersion11)) return;
  exchange.Send(Request(CMD_SET_NETWORK_INFO, mac, ReadSettingsPanel(tool.window)), via);
  const auto reply = exchange.Await({CMD_SET_NETWORK_INFO, mac, HEADER_SIZE}, kLongWait);
  if (!reply) {
    tool.window.ShowMessage("Time out:Set network info!");
  } else if (ReadReply(*reply)->header.status != 0) {
    tool.window.ShowMessage("Set network info failed!");
  }
  exchange.Close();

  RefreshList(tool);
  if (const auto index = tool.devices.FindDeviceByMac(mac)) {
    tool.window.SelectDeviceRow(static_cast<int>(*index));
    QueryDeviceDetails(tool);
  }
}

}  // namespace veltrane
