// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "inventory/device_record.h"
#include "inventory/finding.h"
#include "inventory/finding_lines.h"
#include "inventory/settings_change.h"
#include "inventory/settings_outcome.h"
#include "inventory/settings_request.h"
#include "protocol/socket_layer.h"

namespace veltrane {

// One device of a settings run, and how it ended.
struct SettingsRow {
  // What the row's lines and messages name: "line 2, MAC (NAME)" of a plan's row (the name as
  // the device reports it), "NAME (MAC)" of the one device of `set`.
  std::string heading{};
  std::size_t planLine = 0;     // the row's line in the plan; 0 for the one device of `set`
  bool force = false;           // the plan's `force`: sent despite its own findings
  SettingsRequest request{};    // its protocol and addresses
  // As its details query found it, and where it is listed; nothing when it was not found.
  std::optional<DeviceRecord> device{};
  std::size_t listed = 0;
  InterfaceIndex via = kNoInterface;

  std::vector<SettingChange> changes{};  // what its update changes: none, nothing to send
  std::vector<Finding> findings{};       // of the settings check
  std::optional<SetOutcome> outcome{};   // nothing: not reached
  std::string message{};                 // why it failed
};

// Whether the row's device was found and its update changes something.
bool NeedsUpdate(const SettingsRow& row);
// Whether the row ended well: confirmed, answered late or unchanged.
bool Done(const SettingsRow& row);

// A row's end in the words of a plan's progress and summary: "applied and confirmed",
// "refused: WHY", ...; "not reached" before it ended.
std::string OutcomeText(const SettingsRow& row);

// Every finding of the rows, each row's in turn, then `more` (the plan's own).
std::vector<RowFinding> FindingsOf(const std::vector<SettingsRow>& rows, const std::vector<RowFinding>& more);

// How the rows of a run stand.
struct RowCounts {
  std::size_t done = 0;
  std::size_t failed = 0;
  std::size_t notReached = 0;
};
// Of `rows`, less the `underWay` ones whose update is out.
RowCounts CountRows(const std::vector<SettingsRow>& rows, std::size_t underWay);
// "2 done, 1 failed, 3 not reached".
std::string CountsText(const RowCounts& counts);

}  // namespace veltrane
