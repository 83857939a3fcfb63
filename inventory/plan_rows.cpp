// SPDX-License-Identifier: MIT
#include "inventory/plan_rows.h"

#include "inventory/display_text.h"
#include "inventory/settings_fields.h"

namespace veltrane {

PlanRow PlanRowOf(const DeviceRecord& device) {
  PlanRow row;
  row.mac = device.mac;
  row.name = DisplayText(device.name);
  row.protocol = device.protocol;
  for (const AddressFieldInfo& address : kAddressFields) {
    row.addresses[static_cast<std::size_t>(address.field)] = DisplayText(device.*address.reported);
  }
  return row;
}

SettingsRequest RequestFor(const PlanRow& wanted, const DeviceRecord& device) {
  const PlanRow current = PlanRowOf(device);
  SettingsRequest request;
  request.protocol = wanted.protocol.value_or(device.protocol);
  if (request.protocol == kDhcpProtocol) return request;
  // An empty cell keeps the device's own.
  for (std::size_t i = 0; i < wanted.addresses.size(); ++i) {
    const std::string& given = wanted.addresses[i];
    if (!given.empty() && given != current.addresses[i]) request.addresses[i] = given;
  }
  return request;
}

}  // namespace veltrane
