// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/descriptor_output.h"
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

// "TIME  EVENT  MAC  NAME  IP  WEB_URL  INTERFACES", the event of a change with its fields:
// "changed (ip, web_url)".
std::string TableLine(const std::string& time, const DeviceChange& change) {
  std::string event(EventName(change.event));
  if (!change.changed.empty()) event += " (" + ChangedFields(change, ", ") + ")";
  const DeviceRow& row = change.row;
  return time + "  " + event + "  " + row.mac + "  " + Cell(row.name) + "  " + Cell(row.ip) + "  " +
         Cell(row.webUrl) + "  " + Cell(JoinedInterfaces(row)) + "\n";
}

// One object: the time, the event and the changed fields, then the device as the list has it.
std::string JsonLine(const std::string& time, const DeviceChange& change) {
  std::string line;
  JsonWriter json(line);
  json.BeginObject().Key("time").String(time).Key("event").String(EventName(change.event));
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
                                  [&](const DeviceRecord& record, InterfaceIndex interfaceIndex, std::uint32_t) {
                                    watched.Heard(record, interfaceIndex);
                                  }));
    const std::string time = LocalTimeStamp(std::chrono::system_clock::now());
    watched.EndRound(session.sockets.Interfaces(),
                     [&](const DeviceChange& change) { session.out << line(time, change); });
    session.out << std::flush;
    if (!session.out) return ExitStatus::LocalFailure;
    if (session.stopping.Requested()) return ExitStatus::Success;
    // session.out is the program's standard output.
    switch (session.stopping.Wait(std::chrono::ceil<std::chrono::milliseconds>(
                                      start + invocation.interval - session.sockets.Now()),
                                  STDOUT_FILENO)) {
      case Waking::Elapsed: break;
      case Waking::Stopped: return ExitStatus::Success;
      case Waking::ReaderGone:
        // What the next write would meet.
        session.Fail(WriteError(EPIPE));
        return ExitStatus::LocalFailure;
    }
  }
}

}  // namespace veltrane::cli
