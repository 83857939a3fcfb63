// SPDX-License-Identifier: MIT
#include "inventory/apply_report.h"

#include <algorithm>

#include "inventory/csv.h"
#include "inventory/display_text.h"
#include "inventory/json_writer.h"
#include "inventory/mac_text.h"
#include "inventory/plan_rows.h"

namespace veltrane {

namespace {

constexpr std::size_t kFirstSettingColumn = 2;  // of kPlanColumns, after mac and name
static_assert(kPlanColumns.size() - kFirstSettingColumn == std::tuple_size_v<ReportedSettings>);

std::string_view SettingName(std::size_t i) { return kPlanColumns[kFirstSettingColumn + i]; }

void Settings(JsonWriter& json, std::string_view key, const ReportedSettings& settings) {
  json.Key(key).BeginObject();
  for (std::size_t i = 0; i < settings.size(); ++i) json.Key(SettingName(i)).String(settings[i]);
  json.EndObject();
}

ReportedSettings SettingsOf(const DeviceRecord& device) {
  const PlanRow row = PlanRowOf(device);
  ReportedSettings settings{PlanProtocolText(*row.protocol)};
  std::copy(row.addresses.begin(), row.addresses.end(), settings.begin() + 1);
  return settings;
}

// The report's row of a plan's row; `pending`: the outcome's name where the run did not
// reach it.
ApplyReportRow ReportRowOf(const PlanRow& plan, const SettingsRow& row, std::string_view pending) {
  ApplyReportRow report{.line = plan.line, .mac = MacText(plan.mac)};
  if (row.device) {
    report.name = DisplayText(row.device->name);
    report.old = report.wanted = SettingsOf(*row.device);
  }
  // The changes carry the plan's column names.
  for (const SettingChange& change : row.changes) {
    const auto column = std::find(kPlanColumns.begin() + kFirstSettingColumn, kPlanColumns.end(), change.field);
    if (column != kPlanColumns.end()) {
      report.wanted[static_cast<std::size_t>(column - kPlanColumns.begin()) - kFirstSettingColumn] = change.wanted;
    }
  }
  report.outcome = row.outcome ? std::string(OutcomeName(*row.outcome)) : std::string(pending);
  report.message = row.message;
  return report;
}

}  // namespace

std::vector<ApplyReportRow> ApplyReportRows(const std::vector<PlanRow>& plan, const std::vector<SettingsRow>& rows,
                                            std::string_view pending) {
  std::vector<ApplyReportRow> report;
  for (std::size_t i = 0; i < plan.size() && i < rows.size(); ++i) {
    report.push_back(ReportRowOf(plan[i], rows[i], rows[i].changes.empty() && rows[i].device ? "unchanged" : pending));
  }
  return report;
}

std::string ApplyReportJson(const std::vector<ApplyReportRow>& rows) {
  std::string text;
  JsonWriter json(text);
  json.BeginObject().Key("rows").BeginArray();
  for (const ApplyReportRow& row : rows) {
    json.BeginObject().Key("line").Number(static_cast<std::int64_t>(row.line));
    json.Key("mac").String(row.mac).Key("name").String(row.name);
    Settings(json, "old", row.old);
    Settings(json, "new", row.wanted);
    json.Key("outcome").String(row.outcome).Key("message").String(row.message).EndObject();
  }
  json.EndArray().EndObject();
  return text;
}

std::string ApplyReportCsv(const std::vector<ApplyReportRow>& rows) {
  std::vector<std::string> header{"line", "mac", "name", "outcome", "message"};
  for (const char* side : {"old_", "new_"}) {
    for (std::size_t i = 0; i < std::tuple_size_v<ReportedSettings>; ++i) {
      header.push_back(side + std::string(SettingName(i)));
    }
  }
  std::string text = CsvLine(header);
  for (const ApplyReportRow& row : rows) {
    std::vector<std::string> cells{std::to_string(row.line), row.mac, row.name, row.outcome, row.message};
    cells.insert(cells.end(), row.old.begin(), row.old.end());
    cells.insert(cells.end(), row.wanted.begin(), row.wanted.end());
    text += CsvLine(cells);
  }
  return text;
}

}  // namespace veltrane
