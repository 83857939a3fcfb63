// SPDX-License-Identifier: MIT
#include "cli/headless_window.h"

#include "cli/program_name.h"
#include "inventory/network_settings_payload.h"
#include "inventory/protocol_toggle.h"

namespace veltrane::cli {

HeadlessWindow::HeadlessWindow(std::ostream& errors, bool force) : errors_(errors), force_(force) {}

void HeadlessWindow::AppendDeviceRow(std::string_view text) { rows_.emplace_back(text); }

void HeadlessWindow::DeleteDeviceRow(int index) {
  rows_.erase(rows_.begin() + index);
  // As in a list box: the selection goes with its row, and rows below it move up.
  if (index == selectedRow_) selectedRow_ = -1;
  if (index < selectedRow_) --selectedRow_;
}

void HeadlessWindow::SetFieldText(ControlId field, std::string_view text) {
  texts_[field] = text;
  edited_.erase(field);
}

std::string HeadlessWindow::ReadEntryText(ControlId entry) const {
  return FieldText(entry).substr(0, network_settings_payload::kAddressWidth);
}

void HeadlessWindow::ShowMessage(std::string_view text) {
  // Some of the texts end in a line feed of their own; a terminal line needs just one.
  if (text.ends_with('\n')) text.remove_suffix(1);
  lastMessage_ = text;
  errors_ << ErrorLine(text) << std::flush;
}

bool HeadlessWindow::ConfirmSettings(const std::vector<std::string>&) { return force_; }

void HeadlessWindow::EditEntry(ControlId entry, std::string_view text) {
  texts_[entry] = text;
  edited_.insert(entry);
}

void HeadlessWindow::ChooseProtocol(int index) {
  protocolChoice_ = index;
  protocolChosen_ = true;
  OnSelchangeProtocol(*this);
}

std::string HeadlessWindow::FieldText(ControlId field) const {
  const auto found = texts_.find(field);
  return found != texts_.end() ? found->second : "";
}

}  // namespace veltrane::cli
