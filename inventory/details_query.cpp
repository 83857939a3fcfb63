// SPDX-License-Identifier: MIT
#include "inventory/details_query.h"

#include <string>

#include "inventory/device_fields.h"
#include "inventory/display_text.h"
#include "inventory/mac_text.h"
#include "inventory/refresh_list.h"
#include "inventory/settings_fields.h"

namespace veltrane {

namespace {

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
  // kProtocols is indexed by the device's own byte, so it is checked first; for a value past the
  // table the IP status stays blank, as ClearDeviceFields left it.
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

  const DetailsOutcome outcome =
      FetchDetails(tool.sockets, tool.window, *record, tool.devices.SelectedInterface(), [&] {
        ShowRecord(tool.window, *record);
        tool.window.EnableControl(ControlId::AccessViaWebButton, true);
        tool.window.EnableControl(ControlId::ApplyButton, true);
      });
  if (outcome == DetailsOutcome::TimedOut) RefreshList(tool);
  return outcome;
}

}  // namespace veltrane
