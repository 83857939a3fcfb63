// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/settings_plan.h"
#include "inventory/settings_row.h"

namespace veltrane {

// The settings of a row, in the order of the plan's columns after mac and name: protocol,
// ip, mask, gateway, dns1, dns2; as `plan` writes them.
using ReportedSettings = std::array<std::string, 6>;

// A row of the report `apply --format json|csv` writes for the handover.
struct ApplyReportRow {
  std::size_t line = 0;
  std::string mac{};
  std::string name{};  // as the device reports it; empty when it was not found
  ReportedSettings old{};
  ReportedSettings wanted{};
  std::string outcome{};  // a SetOutcome's name, or "not_reached"
  std::string message{};
};

// The report's rows of a plan's rows and the run's (one each, in the plan's order): a row
// that needs no update is "unchanged", one the run did not end `pending` (an outcome's name,
// or "not_reached").
std::vector<ApplyReportRow> ApplyReportRows(const std::vector<PlanRow>& plan, const std::vector<SettingsRow>& rows,
                                            std::string_view pending);

// {"rows": [{"line", "mac", "name", "old": {...}, "new": {...}, "outcome", "message"}, ...]}
std::string ApplyReportJson(const std::vector<ApplyReportRow>& rows);
// A header line, then a line a row: line,mac,name,outcome,message, then old_ and new_ of
// each setting; every cell a spreadsheet would take for a formula neutralised.
std::string ApplyReportCsv(const std::vector<ApplyReportRow>& rows);

}  // namespace veltrane
