// SPDX-License-Identifier: MIT
#include "cli/set_report.h"

#include <array>

#include "inventory/device_formats.h"

namespace veltrane::cli {

namespace {

// Indexed by SetOutcome.
constexpr std::array<std::string_view, 9> kOutcomeNames{
    "unchanged", "dry_run",           "refused_by_check", "confirmed", "unconfirmed",
    "refused_by_device", "timed_out", "not_found",        "failed"};

// Key and value both go through AppendJsonString. The separator is left to the caller, so each
// further member of an object needs a ", " put before it.
void AppendMember(std::string& text, std::string_view key, std::string_view value) {
  AppendJsonString(text, key);
  text += ": ";
  AppendJsonString(text, value);
}

}  // namespace

// The enumerator's value is the index, so names and enumerators must keep the same order and
// count: TimedOut is 6 and gives "timed_out". An enumerator without a name would read past the
// array.
std::string_view OutcomeName(SetOutcome outcome) { return kOutcomeNames[static_cast<std::size_t>(outcome)]; }

std::string SetReportAsJson(const SetReport& report) {
  std::string text = "{";
  AppendMember(text, "mac", report.mac);
  text += ", ";
  AppendMember(text, "name", report.name);
  text += ", \"changes\": [";
  // With no changes the loop adds nothing and the key still appears, with [].
  for (std::size_t i = 0; i < report.changes.size(); ++i) {
    const SettingChange& change = report.changes[i];
    text += i > 0 ? ", {" : "{";
    AppendMember(text, "field", change.field);
    text += ", ";
    AppendMember(text, "old", change.old);
    text += ", ";
    AppendMember(text, "new", change.wanted);
    text += '}';
  }
  text += "], \"findings\": [";
  for (std::size_t i = 0; i < report.findings.size(); ++i) {
    if (i > 0) text += ", ";
    AppendJsonString(text, report.findings[i]);
  }
  text += "], \"sent\": ";
  // A bare JSON boolean, which AppendMember would write as a string.
  text += report.sent ? "true" : "false";
  text += ", ";
  AppendMember(text, "outcome", OutcomeName(report.outcome));
  text += ", ";
  AppendMember(text, "message", report.message);
  return text + "}\n";
}

}  // namespace veltrane::cli
