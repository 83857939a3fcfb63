// SPDX-License-Identifier: MIT
#include "cli/settings_change.h"

#include "cli/device_details.h"
#include "inventory/settings_fields.h"

namespace veltrane::cli {

namespace {

// Compares a settings request with what the panel shows, and writes the request into that panel.
// Protocol and addresses are handled apart: the protocol is compared as a number, the addresses as
// text through one shared visitor that skips those not given. The old values are read from the
// panel, so ChangeLines and Changes have to run before PutOver replaces them. Unconfirmed makes
// the same comparison once the panel has been filled again.
std::string ProtocolShown(const WindowOps& window) {
  return window.ProtocolChoice() < 0 ? "none" : ProtocolName(window.ProtocolChoice());
}

std::string AddressShown(const std::string& text) { return text.empty() ? "blank" : text; }

// Each address the request gives, with its field.
template <typename Visit>
void ForEachGiven(const SettingsRequest& request, Visit visit) {
  for (const AddressFieldInfo& address : kAddressFields) {
    const auto& value = request.addresses[static_cast<std::size_t>(address.field)];
    // Tests whether an address was given, not whether it has text: a given empty string is visited
    // too, and so can blank an entry.
    if (value) visit(address, *value);
  }
}

}  // namespace

std::vector<std::string> ChangeLines(const HeadlessWindow& window, const SettingsRequest& request) {
  std::vector<std::string> lines{"Protocol: " + ProtocolShown(window) + " → " +
                                 ProtocolName(request.protocol)};
  ForEachGiven(request, [&](const AddressFieldInfo& address, const std::string& value) {
    lines.push_back(std::string(address.caption()) + ": " +
                    AddressShown(window.FieldText(address.entry)) + " → " + AddressShown(value));
  });
  return lines;
}

std::vector<SettingChange> Changes(const HeadlessWindow& window, int protocol, const SettingsRequest& request) {
  // The range check comes before the lookup, so a value outside kProtocols is written as its
  // number, such as "-1", instead of indexing out of bounds.
  const auto key = [](int value) {
    return value >= 0 && static_cast<std::size_t>(value) < kProtocols.size()
               ? std::string(kProtocols[static_cast<std::size_t>(value)].word)
               : std::to_string(value);
  };
  std::vector<SettingChange> changes;
  if (protocol != request.protocol) changes.push_back({"protocol", key(protocol), key(request.protocol)});
  ForEachGiven(request, [&](const AddressFieldInfo& address, const std::string& value) {
    const std::string shown = window.FieldText(address.entry);
    if (shown != value) changes.push_back({std::string(address.option), shown, value});
  });
  return changes;
}

void PutOver(HeadlessWindow& window, const SettingsRequest& request) {
  window.ChooseProtocol(request.protocol);
  ForEachGiven(request, [&](const AddressFieldInfo& address, const std::string& value) {
    window.EditEntry(address.entry, value);
  });
}

std::vector<std::string> Unconfirmed(const HeadlessWindow& window, const SettingsRequest& request) {
  std::vector<std::string> differences;
  if (window.ProtocolChoice() != request.protocol) {
    differences.push_back("protocol " + ProtocolShown(window) + ", not " +
                          ProtocolName(request.protocol));
  }
  ForEachGiven(request, [&](const AddressFieldInfo& address, const std::string& value) {
    const std::string shown = window.FieldText(address.entry);
    if (shown != value) {
      differences.push_back(std::string(address.caption()) + " " + AddressShown(shown) + ", not " +
                            AddressShown(value));
    }
  });
  return differences;
}

}  // namespace veltrane::cli
