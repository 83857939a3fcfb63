// SPDX-License-Identifier: MIT
#include "inventory/device_fields.h"

#include <array>

#include "inventory/settings_fields.h"

namespace veltrane {

namespace {

// Blanks the window's device fields in a fixed order, information fields before address entries,
// and enables or disables those entries together.
constexpr std::array kInformationFieldsInClearingOrder{
    ControlId::IpStatusField, ControlId::MacAddressField, ControlId::IpAddressField,
    ControlId::FirmwareVersionField, ControlId::DescriptionField};
// Each entry goes to the slot its clearingTurn names, so the turns must be distinct; this is
// worked out at compile time, where at() turns one past the array into a build error.
constexpr auto kAddressEntriesInClearingOrder = [] {
  std::array<ControlId, kAddressFields.size()> entries{};
  for (const AddressFieldInfo& field : kAddressFields) entries.at(field.clearingTurn) = field.entry;
  return entries;
}();

}  // namespace

void ClearDeviceFields(WindowOps& window) {
  for (ControlId field : kInformationFieldsInClearingOrder) window.SetFieldText(field, "");
  for (ControlId entry : kAddressEntriesInClearingOrder) window.SetFieldText(entry, "");
}

void EnableAddressFields(WindowOps& window, bool enabled) {
  for (const AddressFieldInfo& field : kAddressFields) window.EnableControl(field.entry, enabled);
}

}  // namespace veltrane
