// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "inventory/window_ops.h"

namespace veltrane::fakes {

// The five address entries, top to bottom as the window shows them. Written out here rather
// than taken from the code under test, so that a test setting or checking them all still
// catches an entry that code reads in the wrong place.
inline constexpr std::array<ControlId, 5> kAddressEntries{
    ControlId::IpAddressEntry, ControlId::SubnetMaskEntry, ControlId::GatewayEntry,
    ControlId::PrimaryDnsEntry, ControlId::SecondaryDnsEntry};

// A window that records what the device operations did to it. Controls start enabled,
// fields empty, no row and no protocol selected, as in the real window.
class FakeWindow final : public WindowOps {
 public:
  std::vector<std::string> rows;
  std::map<ControlId, std::string> texts;  // fields and address entries
  std::map<ControlId, bool> disabled;      // absent means enabled
  std::set<ControlId> edited;              // entries the user changed
  std::vector<std::string> messages;
  int selectedRow = -1;
  int protocolChoice = -1;
  bool protocolChosen = false;  // by the user, since the program last set the choice
  int repaints = 0;
  // Every call in order, controls by their ControlId names, e.g. "append Alpha",
  // "text IpStatusField=", "enable RefreshListButton off", "protocol 0".
  std::vector<std::string> log;
  // Called for every message, after it is recorded (what the user sees at that moment).
  std::function<void(const std::string&)> onMessage;
  // The findings of each confirmation asked for, and the user's answer to every one.
  std::vector<std::vector<std::string>> confirmations;
  bool confirms = false;

  bool enabled(ControlId control) const { return !disabled.count(control) || !disabled.at(control); }
  std::string text(ControlId control) const { return texts.count(control) ? texts.at(control) : ""; }

  void AppendDeviceRow(std::string_view text) override;
  void DeleteDeviceRow(int index) override;
  int SelectedDeviceRow() const override { return selectedRow; }
  void SelectDeviceRow(int index) override;
  void SetFieldText(ControlId field, std::string_view text) override;
  std::string ReadEntryText(ControlId entry) const override { return text(entry); }
  bool EntryEdited(ControlId entry) const override { return edited.count(entry) != 0; }
  int ProtocolChoice() const override { return protocolChoice; }
  void SetProtocolChoice(int index) override;
  bool ProtocolChosen() const override { return protocolChosen; }
  // The user's choice, as the protocol box takes it.
  void ChooseProtocol(int index);
  void EnableControl(ControlId control, bool enabled) override;
  void RepaintNow() override;
  bool ConfirmSettings(const std::vector<std::string>& findings) override;
  void ShowMessage(std::string_view text) override;
};

}  // namespace veltrane::fakes
