// SPDX-License-Identifier: MIT
#include "cli/set_report.h"

#include <array>

#include "inventory/json_writer.h"

namespace veltrane::cli {

namespace {

// Indexed by SetOutcome.
constexpr std::array<std::string_view, 10> kOutcomeNames{
    "unchanged",     "dry_run",           "refused_by_check", "confirmed", "unconfirmed",
    "answered_late", "refused_by_device", "timed_out",        "not_found", "failed"};

}  // namespace

std::string_view OutcomeName(SetOutcome outcome) { return kOutcomeNames[static_cast<std::size_t>(outcome)]; }

std::string SetReportAsJson(const SetReport& report) {
  std::string text;
  JsonWriter json(text);
  json.BeginObject().Key("mac").String(report.mac).Key("name").String(report.name);
  json.Key("changes").BeginArray();
  for (const SettingChange& change : report.changes) {
    json.BeginObject().Key("field").String(change.field).Key("old").String(change.old);
    json.Key("new").String(change.wanted).EndObject();
  }
  json.EndArray().Key("findings").BeginArray();
  for (const std::string& finding : report.findings) json.String(finding);
  json.EndArray().Key("sent").Bool(report.sent);
  json.Key("outcome").String(OutcomeName(report.outcome)).Key("message").String(report.message);
  json.EndObject();
  return text;
}

}  // namespace veltrane::cli
