// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "inventory/window_ops.h"

namespace veltrane::cli {

// The window's state without a display, for running the device operations from a terminal:
// rows, field texts, entries and the protocol choice are kept as data. Which controls are
// enabled is the window's rule and not kept: a command goes by the operations' outcomes.
// Messages go to the error stream at once, one line each. Fields start empty, no row and no
// protocol selected, as in the window.
class HeadlessWindow final : public WindowOps {
 public:
  // `force` answers ConfirmSettings.
  HeadlessWindow(std::ostream& errors, bool force);

  void AppendDeviceRow(std::string_view text) override;
  void DeleteDeviceRow(int index) override;
  int SelectedDeviceRow() const override { return selectedRow_; }
  void SelectDeviceRow(int index) override { selectedRow_ = index; }
  void SetFieldText(ControlId field, std::string_view text) override;
  std::string ReadEntryText(ControlId entry) const override;
  bool EntryEdited(ControlId entry) const override { return edited_.count(entry) != 0; }
  int ProtocolChoice() const override { return protocolChoice_; }
  void SetProtocolChoice(int index) override {
    protocolChoice_ = index;
    protocolChosen_ = false;
  }
  bool ProtocolChosen() const override { return protocolChosen_; }
  void EnableControl(ControlId, bool) override {}
  void RepaintNow() override {}
  void ShowMessage(std::string_view text) override;
  // Whether to send settings the check found fault with: the command line's --force. The
  // command has printed the findings of the same check already.
  bool ConfirmSettings(const std::vector<std::string>& findings) override;

  // What a user does at the window: types into an entry, picks a protocol.
  void EditEntry(ControlId entry, std::string_view text);
  void ChooseProtocol(int index);

  std::string FieldText(ControlId field) const;
  // The message shown last, for a summary of what went wrong; "" before the first.
  const std::string& LastMessage() const { return lastMessage_; }

 private:
  std::ostream& errors_;
  bool force_;
  // The list is emptied from its first row on: a deque drops it without moving the rest.
  std::deque<std::string> rows_;
  std::map<ControlId, std::string> texts_;
  std::set<ControlId> edited_;
  int selectedRow_ = -1;
  int protocolChoice_ = -1;
  bool protocolChosen_ = false;
  std::string lastMessage_;
};

}  // namespace veltrane::cli
