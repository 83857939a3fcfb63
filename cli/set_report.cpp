// SPDX-License-Identifier: MIT
#include "cli/set_report.h"

#include "inventory/json_writer.h"

namespace veltrane::cli {

// Writes one report through a JsonWriter into a local string, keys in a fixed order, and returns
// it. Without changes or findings the keys stay, each with an empty array; a change's `wanted`
// value goes out under "new".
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
