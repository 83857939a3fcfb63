// SPDX-License-Identifier: MIT
#include "inventory/device_fields.h"

#include <array>

namespace veltrane {

namespace {

constexpr std::array kInformationFieldsInClearingOrder{
    ControlId::IpStatusField, ControlId::MacAddressField, ControlId::IpAddressField,
    ControlId::FirmwareVersionField, ControlId::DescriptionField};
constexpr std::array kAddressEntriesInClearingOrder{
    ControlId::IpAddressEntry, ControlId::SubnetMaskEntry, ControlId::GatewayEntry,
    ControlId::SecondaryDnsEntry, ControlId::PrimaryDnsEntry};
constexpr std::array kAddressEntries{
    ControlId::IpAddressEntry, ControlId::SubnetMaskEntry, ControlId::GatewayEntry,
    ControlId::PrimaryDnsEntry, ControlId::SecondaryDnsEntry};

}  // namespace

void ClearDeviceFields(WindowOps& window) {
  for (ControlId field : kInformationFieldsInClearingOrder) window.SetFieldText(field, "");
  for (ControlId entry : kAddressEntriesInClearingOrder) window.SetFieldText(entry, "");
}

void EnableAddressFields(WindowOps& window, bool enabled) {
  for (ControlId entry : kAddressEntries) window.EnableControl(entry, enabled);
}

}  // namespace veltrane
