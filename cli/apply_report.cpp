// SPDX-License-Identifier: MIT
#include "cli/apply_report.h"

#include "inventory/csv.h"
#include "inventory/json_writer.h"
#include "inventory/settings_plan.h"

namespace veltrane::cli {

namespace {

constexpr std::size_t kFirstSettingColumn = 2;  // of kPlanColumns, after mac and name
// Settings and names are paired by index alone. This stops the build when their counts differ, but
// not when their order does: a setting moved in one must move in the other.
static_assert(kPlanColumns.size() - kFirstSettingColumn == std::tuple_size_v<ReportedSettings>);

std::string_view SettingName(std::size_t i) { return kPlanColumns[kFirstSettingColumn + i]; }

// Writes one side of a row as an object under `key`, with the plan's column names as its keys.
void Settings(JsonWriter& json, std::string_view key, const ReportedSettings& settings) {
  json.Key(key).BeginObject();
  for (std::size_t i = 0; i < settings.size(); ++i) json.Key(SettingName(i)).String(settings[i]);
  json.EndObject();
}

}  // namespace

// The writer appends to `text`, which is complete once the outermost object is closed. No rows
// give an empty "rows" array.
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

// The cells must follow the header's order: five fixed columns, then all the old settings, then
// all the wanted ones. No rows give the header alone.
std::string ApplyReportCsv(const std::vector<ApplyReportRow>& rows) {
  std::vector<std::string> header{"line", "mac", "name", "outcome", "message"};
  for (const char* side : {"old_", "new_"}) {
    for (std::size_t i = 0; i < std::tuple_size_v<ReportedSettings>; ++i) {
      // The name is made a string first, since a `const char*` and a `string_view` can't be added.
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

}  // namespace veltrane::cli
