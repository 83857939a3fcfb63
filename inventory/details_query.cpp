// SPDX-License-Identifier: MIT
#include "inventory/details_query.h"

#include <string>

#include "inventory/details_replies.h"
#include "inventory/device_fields.h"
#include "inventory/display_text.h"
#include "inventory/mac_text.h"
#include "inventory/refresh_list.h"
#include "inventory/settings_fields.h"
#include "protocol/device_exchange.h"

namespace veltrane {

namespace {

// Sends one request over the exchange, through `via`, and stores that device's reply to it.
template <typename Layout>
bool Fetch(DeviceExchange& exchange, DeviceRecord& record, InterfaceIndex via, std::uint16_t command,
           const Layout& reply) {
  exchange.Send(Request(command, record.mac), via);
  const auto datagram = exchange.Await({command, record.mac, reply.length()}, kShortWait);
  if (datagram) reply.CopyInto(*datagram, record);
  return datagram.has_value();
}

// Selects the record's protocol without it counting as the user's choice. A value other
// than static or DHCP leaves the choice and the entries as they are, the choice set again as
// it stands: what the user chose for another device is not a choice for this one.
void ShowProtocol(WindowOps& window, std::uint8_t protocol) {
  if (protocol >= kProtocols.size()) {
    window.SetProtocolChoice(window.ProtocolChoice());
    return;
  }
  window.SetProtocolChoice(protocol);
  EnableAddressFields(window, protocol == 0);
}

template <std::size_t N>
void ShowText(WindowOps& window, ControlId control, const TextField<N>& deviceText) {
  window.SetFieldText(control, DisplayText(deviceText));
}

// In the order the panels are filled.
void ShowRecord(WindowOps& window, const DeviceRecord& record) {
  ShowText(window, ControlId::FirmwareVersionField, record.firmwareVersion);
  ShowText(window, ControlId::IpAddressField, record.ipAddress);
  window.SetFieldText(ControlId::MacAddressField, MacText(record.mac));
  ShowText(window, ControlId::DescriptionField, record.description);
  if (record.protocol < kProtocols.size()) {
    window.SetFieldText(ControlId::IpStatusField, kProtocols[record.protocol].ipStatus);
  }
  for (const AddressFieldInfo& field : kAddressFields) {
    ShowText(window, field.entry, record.*field.reported);
  }
  ShowProtocol(window, record.protocol);
}

}  // namespace

DetailsOutcome QueryDeviceDetails(ToolContext& tool) {
  DeviceRecord* record = tool.devices.SelectedRecord();
  if (record == nullptr) return DetailsOutcome::NothingSelected;
  ClearDeviceFields(tool.window);

  DeviceExchange exchange(tool.sockets, tool.window);
  if (!exchange.Open(kSocketVersion11)) return DetailsOutcome::NetworkFailed;

  const InterfaceIndex via = tool.devices.SelectedInterface();
  const char* timeOut =
      !Fetch(exchange, *record, via, CMD_GET_SYSTEM_INFO, kSystemInfoReply)    ? "Time out:get system info!"
      : !Fetch(exchange, *record, via, CMD_GET_NETWORK_INFO, kNetworkInfoReply) ? "Time out:get network info!"
                                                                               : nullptr;
  if (timeOut != nullptr) {
    tool.window.ShowMessage(timeOut);
    exchange.Close();
    RefreshList(tool);
    return DetailsOutcome::TimedOut;
  }

  ShowRecord(tool.window, *record);
  tool.window.EnableControl(ControlId::AccessViaWebButton, true);
  tool.window.EnableControl(ControlId::ApplyButton, true);
  exchange.Close();
  return exchange.FailureReported() ? DetailsOutcome::NetworkFailed : DetailsOutcome::Shown;
}

}  // namespace veltrane
