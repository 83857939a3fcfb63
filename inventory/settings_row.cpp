// SPDX-License-Identifier: MIT
#include "inventory/settings_row.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace veltrane {

namespace {

struct OutcomeWords {
  SetOutcome outcome;
  std::string_view words;
  bool withMessage;
};
constexpr OutcomeWords kOutcomeWords[] = {
    {SetOutcome::Confirmed, "applied and confirmed", false},
    {SetOutcome::AnsweredLate, "applied, answered late", false},
    {SetOutcome::Unchanged, "unchanged", false},
    {SetOutcome::RefusedByCheck, "refused", true},
    {SetOutcome::RefusedByDevice, "refused by the device", true},
    {SetOutcome::TimedOut, "no answer", true},
};

}  // namespace

bool NeedsUpdate(const SettingsRow& row) { return row.device && !row.changes.empty(); }

bool Done(const SettingsRow& row) {
  return row.outcome == SetOutcome::Confirmed || row.outcome == SetOutcome::AnsweredLate ||
         row.outcome == SetOutcome::Unchanged;
}

std::string OutcomeText(const SettingsRow& row) {
  if (!row.outcome) return "not reached";
  const auto* words = std::find_if(std::begin(kOutcomeWords), std::end(kOutcomeWords),
                                   [&](const OutcomeWords& w) { return w.outcome == row.outcome; });
  if (words == std::end(kOutcomeWords)) return "failed: " + row.message;
  return std::string(words->words) + (words->withMessage ? ": " + row.message : "");
}

std::vector<RowFinding> FindingsOf(const std::vector<SettingsRow>& rows, const std::vector<RowFinding>& more) {
  std::vector<RowFinding> findings;
  for (const SettingsRow& row : rows) {
    for (const Finding& finding : row.findings) findings.push_back({row.planLine, finding, row.force});
  }
  findings.insert(findings.end(), more.begin(), more.end());
  return findings;
}

RowCounts CountRows(const std::vector<SettingsRow>& rows, std::size_t underWay) {
  RowCounts counts;
  counts.done = static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), Done));
  counts.notReached = static_cast<std::size_t>(
                          std::count_if(rows.begin(), rows.end(), [](const SettingsRow& r) { return !r.outcome; })) -
                      underWay;
  counts.failed = rows.size() - underWay - counts.done - counts.notReached;
  return counts;
}

std::string CountsText(const RowCounts& counts) {
  return std::to_string(counts.done) + " done, " + std::to_string(counts.failed) + " failed, " +
         std::to_string(counts.notReached) + " not reached";
}

}  // namespace veltrane
