// SPDX-License-Identifier: MIT
#include "tests/fakes/fake_window.h"

namespace veltrane::fakes {

namespace {

// The log names a control as ControlId does. A switch, so that a control added there and not
// here draws a warning.
std::string Name(ControlId control) {
  // There is no default case, as one would silence the compiler's warning about a missing
  // enumerator. Every case returns, so the line after the switch is reached only by a value that
  // matches none of them.
  switch (control) {
    case ControlId::DeviceList: return "DeviceList";
    case ControlId::RefreshListButton: return "RefreshListButton";
    case ControlId::AccessViaWebButton: return "AccessViaWebButton";
    case ControlId::ApplyButton: return "ApplyButton";
    case ControlId::AboutButton: return "AboutButton";
    case ControlId::QuitButton: return "QuitButton";
    case ControlId::FirmwareVersionField: return "FirmwareVersionField";
    case ControlId::IpAddressField: return "IpAddressField";
    case ControlId::DescriptionField: return "DescriptionField";
    case ControlId::MacAddressField: return "MacAddressField";
    case ControlId::IpStatusField: return "IpStatusField";
    case ControlId::ProtocolLabel: return "ProtocolLabel";
    case ControlId::IpAddressLabel: return "IpAddressLabel";
    case ControlId::SubnetMaskLabel: return "SubnetMaskLabel";
    case ControlId::GatewayLabel: return "GatewayLabel";
    case ControlId::PrimaryDnsLabel: return "PrimaryDnsLabel";
    case ControlId::SecondaryDnsLabel: return "SecondaryDnsLabel";
    case ControlId::ProtocolCombo: return "ProtocolCombo";
    case ControlId::IpAddressEntry: return "IpAddressEntry";
    case ControlId::SubnetMaskEntry: return "SubnetMaskEntry";
    case ControlId::GatewayEntry: return "GatewayEntry";
    case ControlId::PrimaryDnsEntry: return "PrimaryDnsEntry";
    case ControlId::SecondaryDnsEntry: return "SecondaryDnsEntry";
  }
  return "control " + std::to_string(static_cast<int>(control));  // no ControlId at all
}

}  // namespace

void FakeWindow::AppendDeviceRow(std::string_view text) {
  rows.emplace_back(text);
  log.push_back("append " + std::string(text));
}

void FakeWindow::DeleteDeviceRow(int index) {
  // The index must name an existing row, since erasing at or past the end is undefined.
  rows.erase(rows.begin() + index);
  // Keeps the selection on the same device: with row 2 selected, deleting row 0 makes it 1,
  // deleting row 2 leaves none (-1), and deleting row 3 changes nothing.
  if (selectedRow == index) selectedRow = -1;
  else if (selectedRow > index) --selectedRow;
  log.push_back("delete " + std::to_string(index));
}

void FakeWindow::SelectDeviceRow(int index) {
  // Stored without a check against rows, so -1 leaves no row selected.
  selectedRow = index;
  log.push_back("select " + std::to_string(index));
}

void FakeWindow::SetFieldText(ControlId field, std::string_view text) {
  texts[field] = std::string(text);
  // EntryEdited is false from here until a test puts the entry into edited again.
  edited.erase(field);  // the program's text, not the user's
  log.push_back("text " + Name(field) + "=" + std::string(text));
}

void FakeWindow::SetProtocolChoice(int index) {
  protocolChoice = index;
  protocolChosen = false;
  log.push_back("protocol " + std::to_string(index));
}

void FakeWindow::ChooseProtocol(int index) {
  protocolChoice = index;
  protocolChosen = true;
}

void FakeWindow::EnableControl(ControlId control, bool on) {
  // Stored inverted, because enabled() takes a control absent from the map as enabled.
  disabled[control] = !on;
  log.push_back("enable " + Name(control) + (on ? " on" : " off"));
}

void FakeWindow::RepaintNow() {
  ++repaints;
  // The entry's place in the log shows which changes came before the repaint.
  log.push_back("repaint");
}

bool FakeWindow::ConfirmSettings(const std::vector<std::string>& findings) {
  // The findings are kept whatever the answer, while the log holds only yes or no. The answer is
  // read from confirms, so a test sets it before the operation asks.
  confirmations.push_back(findings);
  log.push_back(std::string("confirm ") + (confirms ? "yes" : "no"));
  return confirms;
}

void FakeWindow::ShowMessage(std::string_view text) {
  messages.emplace_back(text);
  log.push_back("message " + std::string(text));
  // The handler's reference points into messages and holds only until another message is appended.
  if (onMessage) onMessage(messages.back());
}

}  // namespace veltrane::fakes
