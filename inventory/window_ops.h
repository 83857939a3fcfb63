// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protocol/message_sink.h"

namespace veltrane {

// The main window's controls, by the identifiers of its layout.
enum class ControlId : int {
  DeviceList = 1001,
  RefreshListButton = 1005,
  AccessViaWebButton = 1006,
  ApplyButton = 1007,
  AboutButton = 1008,
  QuitButton = 1011,
  FirmwareVersionField = 1016,
  IpAddressField = 1017,
  DescriptionField = 1018,
  MacAddressField = 1020,
  IpStatusField = 1043,
  // The settings panel's captions, which nothing but the layout names.
  ProtocolLabel = 1044,
  IpAddressLabel = 1045,
  SubnetMaskLabel = 1046,
  GatewayLabel = 1047,
  PrimaryDnsLabel = 1048,
  SecondaryDnsLabel = 1049,
  ProtocolCombo = 1082,
  IpAddressEntry = 1083,
  SubnetMaskEntry = 1084,
  GatewayEntry = 1085,
  PrimaryDnsEntry = 1086,
  SecondaryDnsEntry = 1087,
};

// What the device operations may do to the main window, and all they may do. The dialog
// implements it with widgets; tests implement it with a recording fake. Texts are UTF-8.
class WindowOps : public MessageSink {
 public:
  virtual void AppendDeviceRow(std::string_view text) = 0;
  virtual void DeleteDeviceRow(int index) = 0;
  // The selected row, or -1.
  virtual int SelectedDeviceRow() const = 0;
  // Selects and shows a row without raising the selection event.
  virtual void SelectDeviceRow(int index) = 0;

  // Information fields take any text; an address entry takes dotted text, empty blanks it.
  virtual void SetFieldText(ControlId field, std::string_view text) = 0;
  // The dotted text of an address entry, at most 15 characters.
  virtual std::string ReadEntryText(ControlId entry) const = 0;
  // Whether the user changed the entry since the program last set its text.
  virtual bool EntryEdited(ControlId entry) const = 0;

  // 0 "Static IP", 1 "DHCP", -1 none.
  virtual int ProtocolChoice() const = 0;
  // Selects without raising the change event; the choice is then the program's.
  virtual void SetProtocolChoice(int index) = 0;
  // Whether the user chose a protocol since the program last set the choice.
  virtual bool ProtocolChosen() const = 0;

  virtual void EnableControl(ControlId control, bool enabled) = 0;
  // Paints whatever waits to be painted before returning.
  virtual void RepaintNow() = 0;

  // Shows the user every reason to doubt the settings about to be sent and asks whether to
  // send them all the same; true sends them.
  virtual bool ConfirmSettings(const std::vector<std::string>& findings) = 0;

 protected:
  ~WindowOps() = default;
};

}  // namespace veltrane
