// SPDX-License-Identifier: MIT

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/time_stamp.h"
#include "inventory/device_changes.h"
#include "inventory/device_formats.h"
#include "inventory/discovery.h"
#include "inventory/json_writer.h"

namespace veltrane::cli {

namespace {

// A cell of a line for the terminal; an empty one still shows.
std::string Cell(const std::string& text) { return text.empty() ? "-" : text; }

std::string ChangedFields(const DeviceChange& change, std::string_view separator) {
  std::string fields;
  for (const std::string_view field : change.changed) {
    if (!fields.empty()) fields += separator;
    fields += field;
  }
  return fields;
}

std::string_view ClashState(const DeviceChange& change) { return change.clashEnds ? "ends" : "begins"; }

// "TIME  mac-clash (begins)  MAC  NAME IP INTERFACES | NAME IP INTERFACES", each device of it.
std::string ClashLine(const std::string& time, const DeviceChange& change) {
  std::string line = time + "  " + std::string(EventName(change.event)) + " (" + std::string(ClashState(change)) +
                     ")  " + change.row.mac + " ";
  for (std::size_t i = 0; i < change.clashing.size(); ++i) {
    const DeviceRow& row = change.clashing[i];
    line += (i == 0 ? " " : " | ") + Cell(row.name) + " " + Cell(row.ip) + " " + Cell(JoinedInterfaces(row));
  }
  return line + "\n";
}

// "TIME  EVENT  MAC  NAME  IP  WEB_URL  INTERFACES", the event of a change with its fields:
// "changed (ip, web_url)".
std::string TableLine(const std::string& time, const DeviceChange& change) {
  if (change.event == DeviceEvent::MacClash) return ClashLine(time, change);
  std::string event(EventName(change.event));
  if (!change.changed.empty()) event += " (" + ChangedFields(change, ", ") + ")";
  const DeviceRow& row = change.row;
  return time + "  " + event + "  " + row.mac + "  " + Cell(row.name) + "  " + Cell(row.ip) + "  " +
         Cell(row.webUrl) + "  " + Cell(JoinedInterfaces(row)) + "\n";
}

// One object: the time, the event and the changed fields, then the device as the list has it.
// A clash: the time, the event, whether it begins or ends, the MAC and each device of it.
std::string JsonLine(const std::string& time, const DeviceChange& change) {
  std::string line;
  JsonWriter json(line);
  json.BeginObject().Key("time").String(time).Key("event").String(EventName(change.event));
  if (change.event == DeviceEvent::MacClash) {
    json.Key("clash").String(ClashState(change)).Key("mac").String(change.row.mac);
    json.Key("devices").BeginArray();
    for (const DeviceRow& row : change.clashing) {
      json.BeginObject();
      WriteDeviceMembers(json, row);
      json.EndObject();
    }
    json.EndArray().EndObject();
    return line;
  }
  json.Key("changed").BeginArray();
  for (const std::string_view field : change.changed) json.String(field);
  json.EndArray();
  WriteDeviceMembers(json, change.row);
  json.EndObject();
  return line;
}

using LineWriter = std::string (*)(const std::string&, const DeviceChange&);
struct WatchFormat {
  OutputFormat format;
  LineWriter line;
};
constexpr std::array<WatchFormat, 2> kWatchFormats{
    {{OutputFormat::Table, TableLine}, {OutputFormat::Jsonl, JsonLine}}};

}  // namespace

ExitStatus RunWatch(Session& session, const Invocation& invocation) {
  session.stopping.Arm();
  LineWriter line = TableLine;
  for (const WatchFormat& format : kWatchFormats) {
    if (format.format == invocation.format) line = format.line;
  }
  WatchedDevices watched(invocation.goneAfter);
  // Ends when a stop is requested, after the round under way, or when the output fails: at
  // the write that failed, or as soon as its reader has gone while the rounds wait.
  for (;;) {
    const MonotonicTime start = session.sockets.Now();
    // A failed discovery is said on the error stream and counts as a round nobody answered.
    // Each reply goes to the watch as it is heard, and each line is written as its change is
    // found: neither the site's records nor its rows are ever held.
    session.Judge(DiscoverReplies(session.sockets, session.messages, invocation.listening,
                                  [&](const DeviceRecord& record, InterfaceIndex interfaceIndex, std::uint32_t from) {
                                    watched.Heard(record, interfaceIndex, from);
                                  }));
    const std::string time = LocalTimeStamp(std::chrono::system_clock::now());
    watched.EndRound(session.sockets.Interfaces(),
                     [&](const DeviceChange& change) { session.out << line(time, change); });
    session.out << std::flush;
    if (const auto ended = session.AwaitNextRound(start, invocation.interval)) return *ended;
  }
}

}  // namespace veltrane::cli
