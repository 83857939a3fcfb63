// SPDX-License-Identifier: MIT
#include "ui/main_window_layout.h"

#include "inventory/settings_fields.h"

namespace veltrane::ui {

namespace {
// The information fields and their captions centre their text in the same height, so that each
// value stands on its caption's baseline whatever the font; the values can be selected and
// copied.
constexpr unsigned kInformationField = kSunken | kCentredVertically | kSelectableText;

// The address entries' captions, which the command line names the fields by too.
using enum veltrane::AddressField;
// Describes the main window as constant rows that BuildControls turns into widgets, so the order
// of rows matters as much as their contents. Tabbing runs through the five buttons, the device
// list, the protocol list and then the five address entries. Positions are in dialog units and
// grow with the font: at a character width of 6 and height of 16 pixels, the Apply button's {185,
// 285, 59, 15} becomes 278, 570, 89, 30. The array size has to follow the number of rows: too many
// fail to compile, while too few leave zeroed rows with a null text at the end.
constexpr const char* Label(veltrane::AddressField field) {
  // The row stores this pointer without copying the characters, so the label has to last as long
  // as the table does, as a string literal would. Only the five address captions come from here;
  // the others, such as "Protocol:", are written in their rows. Each caption's row stands directly
  // before the row of its entry: Label(SubnetMask) at {144, 181} is followed by SubnetMaskEntry at
  // {218, 181}. A longer label does not widen its row, so a change of wording has to be checked
  // against the widths given there, 45 to 65 units.
  return veltrane::AddressFieldOf(field).label;
}
}  // namespace

// In creation order, which is the tab order of the tab stops.
const std::array<ControlTemplate, 32> kMainWindowLayout{{
    {ControlId::RefreshListButton, ControlKind::PushButton, "Refresh list", {12, 285, 59, 15}, kTabStop, "refreshListButton"},
    {ControlId::AccessViaWebButton, ControlKind::PushButton, "Access via web", {96, 285, 59, 15}, kTabStop, "accessViaWebButton"},
    {ControlId::ApplyButton, ControlKind::PushButton, "Apply", {185, 285, 59, 15}, kTabStop, "applyButton"},
    {ControlId::AboutButton, ControlKind::PushButton, "About", {275, 285, 59, 15}, kTabStop, "aboutButton"},
    {ControlId::QuitButton, ControlKind::PushButton, "Quit", {366, 285, 59, 15}, kTabStop, "quitButton"},
    {kNoId, ControlKind::EtchedLine, "", {12, 271, 416, 1}, 0, nullptr},
    {ControlId::DeviceList, ControlKind::ListBox, "", {17, 23, 101, 227}, kTabStop, "deviceList"},
    {kNoId, ControlKind::GroupBox, "Device list", {11, 13, 114, 245}, 0, nullptr},
    {kNoId, ControlKind::Label, "Firmware Version:", {141, 29, 70, 11}, kCentredVertically, nullptr},
    {ControlId::FirmwareVersionField, ControlKind::Label, "", {212, 29, 211, 11}, kInformationField, "firmwareVersionField"},
    {kNoId, ControlKind::Label, "Description:", {141, 46, 70, 11}, kCentredVertically, nullptr},
    {ControlId::DescriptionField, ControlKind::Label, "", {212, 46, 211, 11}, kInformationField, "descriptionField"},
    {kNoId, ControlKind::Label, "Mac address:", {141, 64, 70, 11}, kCentredVertically, nullptr},
    {ControlId::MacAddressField, ControlKind::Label, "", {212, 64, 211, 11}, kInformationField, "macAddressField"},
    {kNoId, ControlKind::Label, "IP address:", {141, 82, 70, 11}, kCentredVertically, nullptr},
    {ControlId::IpAddressField, ControlKind::Label, "", {212, 82, 211, 11}, kInformationField, "ipAddressField"},
    {kNoId, ControlKind::Label, "IP status:", {141, 100, 70, 11}, kCentredVertically, nullptr},
    {ControlId::IpStatusField, ControlKind::Label, "", {212, 100, 211, 11}, kInformationField, "ipStatusField"},
    {kNoId, ControlKind::GroupBox, "Basic information", {133, 13, 296, 109}, 0, nullptr},
    {kNoId, ControlKind::GroupBox, "", {133, 128, 294, 131}, 0, nullptr},
    {ControlId::ProtocolLabel, ControlKind::Label, "Protocol:", {143, 141, 46, 12}, kCentredVertically, nullptr},
    {ControlId::ProtocolCombo, ControlKind::DropDownList, "", {218, 140, 84, 47}, kTabStop, "protocolCombo"},
    {ControlId::IpAddressLabel, ControlKind::Label, Label(IpAddress), {144, 162, 45, 12}, kCentredVertically, nullptr},
    {ControlId::IpAddressEntry, ControlKind::AddressEntry, "", {218, 161, 83, 12}, kTabStop, "ipAddressEntry"},
    {ControlId::SubnetMaskLabel, ControlKind::Label, Label(SubnetMask), {144, 181, 46, 12}, kCentredVertically, nullptr},
    {ControlId::SubnetMaskEntry, ControlKind::AddressEntry, "", {218, 181, 83, 12}, kTabStop, "subnetMaskEntry"},
    {ControlId::GatewayLabel, ControlKind::Label, Label(Gateway), {143, 201, 65, 12}, kCentredVertically, nullptr},
    {ControlId::GatewayEntry, ControlKind::AddressEntry, "", {218, 201, 83, 12}, kTabStop, "gatewayEntry"},
    {ControlId::PrimaryDnsLabel, ControlKind::Label, Label(PrimaryDns), {144, 222, 64, 12}, kCentredVertically, nullptr},
    {ControlId::PrimaryDnsEntry, ControlKind::AddressEntry, "", {218, 221, 83, 12}, kTabStop, "primaryDnsEntry"},
    {ControlId::SecondaryDnsLabel, ControlKind::Label, Label(SecondaryDns), {144, 242, 63, 12}, kCentredVertically, nullptr},
    {ControlId::SecondaryDnsEntry, ControlKind::AddressEntry, "", {218, 242, 83, 12}, kTabStop, "secondaryDnsEntry"},
}};

}  // namespace veltrane::ui
