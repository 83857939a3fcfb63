// SPDX-License-Identifier: MIT
#include "cli/device_details.h"

#include <utility>

#include "inventory/display_text.h"
#include "inventory/settings_fields.h"
#include "inventory/web_address.h"

namespace veltrane::cli {

namespace {

DetailField Text(std::string_view caption, std::string_view key, std::string text) {
  return {caption, key, std::move(text), std::nullopt};
}

DetailField Number(std::string_view caption, std::string_view key, int number) {
  return {caption, key, std::to_string(number), number};
}

}  // namespace

std::string ProtocolName(int protocol) {
  if (protocol >= 0 && static_cast<std::size_t>(protocol) < kProtocols.size()) {
    return kProtocols[static_cast<std::size_t>(protocol)].choice;
  }
  return std::to_string(protocol);
}

std::vector<DetailField> DeviceDetails(const HeadlessWindow& window, const DeviceRecord& device) {
  std::vector<DetailField> fields{
      Text("Name", "name", DisplayText(device.name)),
      Text("Firmware Version", "firmware", window.FieldText(ControlId::FirmwareVersionField)),
      Text("Mac address", "mac", window.FieldText(ControlId::MacAddressField)),
      Text("Description", "description", window.FieldText(ControlId::DescriptionField)),
      Text("IP status", "ipStatus", window.FieldText(ControlId::IpStatusField)),
      {"Protocol", "protocol", ProtocolName(device.protocol), device.protocol},
  };
  for (const AddressFieldInfo& address : kAddressFields) {
    fields.push_back(Text(address.caption(), address.option, window.FieldText(address.entry)));
  }
  fields.push_back(Text("Web address", "webUrl", WebPageAddress(device).value_or("")));
  fields.push_back(Text("Tag", "tag", DisplayText(device.deviceTag)));
  fields.push_back(Number("Flag", "flag", device.systemFlag));
  fields.push_back(Text("Date", "date", DisplayText(device.deviceDate)));
  fields.push_back(Text("Time", "time", DisplayText(device.deviceTime)));
  fields.push_back(Number("Time zone", "timeZone", device.timeZoneIndex));
  return fields;
}

}  // namespace veltrane::cli
