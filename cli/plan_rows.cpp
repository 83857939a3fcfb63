// SPDX-License-Identifier: MIT
#include "cli/plan_rows.h"

#include "inventory/display_text.h"
#include "inventory/settings_fields.h"

namespace veltrane::cli {

// Reads a device's settings into a plan row, and turns the difference between a wanted and a
// current row into a settings request. Addresses are compared as text, by AddressField index.
// CurrentRow takes them from the panel, so the device passed in must be the one selected and
// queried last.
PlanRow CurrentRow(const HeadlessWindow& window, const DeviceRecord& device) {
  PlanRow row;
  row.mac = device.mac;
  row.name = DisplayText(device.name);
  row.protocol = device.protocol;
  for (const AddressFieldInfo& address : kAddressFields) {
    row.addresses[static_cast<std::size_t>(address.field)] = window.FieldText(address.entry);
  }
  return row;
}

std::optional<SettingsRequest> RequestFor(const PlanRow& wanted, const PlanRow& current) {
  SettingsRequest request;
  request.protocol = wanted.protocol;
  bool differs = wanted.protocol != current.protocol;
  // Under DHCP the addresses are not even compared: a row that differs in them alone counts as no
  // change and yields nothing.
  if (wanted.protocol != kDhcpProtocol) {
    for (std::size_t i = 0; i < wanted.addresses.size(); ++i) {
      if (wanted.addresses[i] == current.addresses[i]) continue;
      request.addresses[i] = wanted.addresses[i];
      differs = true;
    }
  }
  if (!differs) return std::nullopt;
  return request;
}

}  // namespace veltrane::cli
