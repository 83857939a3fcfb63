// SPDX-License-Identifier: MIT
#include "cli/device_details.h"

#include <memory>
#include <sstream>

#include "inventory/details_query.h"
#include "inventory/display_text.h"

namespace veltrane::cli {

// Builds printable device rows whose details come partly from the device record and partly from
// the field texts a query left in a headless window. QueryDetailsApart copies one device into a
// temporary session, runs the query there and hands that session's window and list to DetailedRow,
// which only reads them.
std::string ProtocolName(int protocol) { return ProtocolText(protocol, &ProtocolNames::choice); }

// The window keeps one text per field, so `index` must name the device whose query filled it;
// another index would mix two devices in one row.
DeviceRow DetailedRow(const HeadlessWindow& window, const DeviceList& devices, std::size_t index,
                      const std::vector<LocalInterface>& interfaces) {
  const DeviceRecord& device = devices[index];
  DeviceRow row = DeviceRowAt(devices, index, interfaces);
  // In the order of kDetailColumns.
  row.details = DetailTexts{
      window.FieldText(ControlId::FirmwareVersionField),
      window.FieldText(ControlId::DescriptionField),
      window.FieldText(ControlId::IpStatusField),
      ProtocolText(device.protocol),
      window.FieldText(ControlId::SubnetMaskEntry),
      window.FieldText(ControlId::GatewayEntry),
      window.FieldText(ControlId::PrimaryDnsEntry),
      window.FieldText(ControlId::SecondaryDnsEntry),
      DisplayText(device.deviceTag),
      std::to_string(device.systemFlag),
      DisplayText(device.deviceDate),
      DisplayText(device.deviceTime),
      std::to_string(device.timeZoneIndex),
  };
  return row;
}

DeviceRow QueryDetailsApart(Session& session, std::size_t index,
                            const std::vector<LocalInterface>& interfaces) {
  // Its output is never written: the rows are printed by the command.
  std::ostringstream unused;
  Session apart(session.tool.sockets, unused, session.errors, false);
  const auto heardOn = session.devices.HeardOn(index);
  apart.devices.AddDevice(std::make_unique<DeviceRecord>(session.devices[index]),
                          heardOn.empty() ? kNoInterface : heardOn.front());
  // Starts at 1 because AddDevice took the first interface: for a device heard on 4, 7 and 9, it
  // is added with 4, then 7 and 9 are noted.
  for (std::size_t i = 1; i < heardOn.size(); ++i) apart.devices.NoteHeardOn(0, heardOn[i]);
  apart.window.SelectDeviceRow(0);
  // A time-out or a failure of the sockets has had its message printed by the operation.
  if (QueryDeviceDetails(apart.tool) != DetailsOutcome::Shown) {
    // Read from the session's list, as the failed query may have changed the one in `apart`.
    return DeviceRowAt(session.devices, index, interfaces);
  }
  return DetailedRow(apart.window, apart.devices, 0, interfaces);
}

}  // namespace veltrane::cli
