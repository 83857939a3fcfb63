// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/web_reachability.h"
#include "cli/web_target.h"
#include "inventory/device_formats.h"
#include "inventory/device_metrics.h"
#include "inventory/list_summary.h"
#include "inventory/listed_details.h"
#include "inventory/mac_clashes.h"
#include "inventory/no_device_notice.h"

namespace veltrane::cli {

namespace {

using ListWriter = void (*)(std::ostream&, const RowSource&);

// The formats of rows alone; the window's "Save list as…" writes the same. Looked up by
// format, not by the enum's order, which other commands' formats share.
constexpr std::array<std::pair<OutputFormat, ListWriter>, 3> kListWriters{{
    {OutputFormat::Table, WriteDevicesAsTable},
    {OutputFormat::Csv, WriteDevicesAsCsv},
    {OutputFormat::Json, WriteDevicesAsJson},
}};

ListWriter WriterOf(OutputFormat format) {
  const auto found = std::find_if(kListWriters.begin(), kListWriters.end(),
                                  [&](const auto& writer) { return writer.first == format; });
  return found != kListWriters.end() ? found->second : WriteDevicesAsTable;
}

// The devices that answered, each once: a device that answers twice is listed twice but is
// one device; two devices of one MAC, told apart by the addresses their replies came from,
// are two. Counts as the list grows, looking at each record once.
class AnsweredDevices {
 public:
  std::size_t Count(const DeviceList& found) {
    for (; examined_ < found.size(); ++examined_) devices_.insert(IdentityOf(found, examined_));
    return devices_.size();
  }

 private:
  std::set<DeviceIdentity> devices_;
  std::size_t examined_ = 0;
};

// Every listed device's row with its details, in list order; a device that did not answer
// keeps its discovery fields.
std::vector<DeviceRow> DetailedRows(Session& session, bool discovered,
                                    const std::vector<LocalInterface>& interfaces) {
  std::vector<DeviceRow> rows;
  rows.reserve(session.devices.size());
  // Every device of a MAC several answer with gets each request; a row takes the replies
  // from its own device's address.
  const std::vector<MacClash> clashes = MacClashes(session.devices);
  for (std::size_t i = 0; i < session.devices.size(); ++i) {
    // A device that stays silent keeps its row as the discovery found it (the message
    // printed); the list is not rediscovered, as the window's would be.
    rows.push_back(discovered
                       ? AskListedDetails(session.sockets, session.messages, session.devices, i, clashes, interfaces)
                       : DeviceRowAt(session.devices, i, interfaces));
  }
  return rows;
}

// Whether each device's web port takes a connection, tried at the device's own address
// through the interface it was heard on.
WebChecks WebReaches(SocketLayer& sockets, const DeviceList& devices, std::chrono::milliseconds timeout) {
  std::vector<WebTarget> targets;
  targets.reserve(devices.size());
  for (std::size_t i = 0; i < devices.size(); ++i) {
    targets.push_back(WebTargetOf(devices[i], devices.RepliedFrom(i), devices.FirstHeardOn(i)));
  }
  return CheckWebPorts(sockets, targets, timeout);
}

}  // namespace

ExitStatus RunList(Session& session, const Invocation& invocation) {
  DiscoveryLimits limits{invocation.listening, {}};
  AnsweredDevices answered;
  if (invocation.expect) {
    limits.enough = [&answered, expected = *invocation.expect](const DeviceList& found) {
      return answered.Count(found) >= expected;
    };
  }
  const MonotonicTime start = session.sockets.Now();
  const ExitStatus discovered = session.Refresh(limits);
  const auto listened =
      std::chrono::duration_cast<std::chrono::milliseconds>(session.sockets.Now() - start);
  const std::vector<LocalInterface> interfaces = session.sockets.Interfaces();
  const WebChecks checks = invocation.checkWeb ? WebReaches(session.sockets, session.devices, invocation.listening) : WebChecks{};
  if (checks.untried > 0) {
    session.Fail(UntriedReason(checks));
    return ExitStatus::LocalFailure;
  }
  const std::vector<WebReach>& reaches = checks.reach;
  // The metrics give the discovery's time beside the rows.
  const auto write = [&](const RowSource& source) {
    if (invocation.format == OutputFormat::OpenMetrics) {
      WebPortStates states;
      if (invocation.checkWeb) {
        states = [&reaches](std::size_t i) {
          return WebPortState{reaches[i] == WebReach::Reachable, WebReachText(reaches[i])};
        };
      }
      WriteDevicesAsMetrics(session.out, source, listened, states);
    } else {
      WriterOf(invocation.format)(session.out, source);
    }
    // A table is read by a person, who is told what it would take counting to see.
    if (invocation.format == OutputFormat::Table) session.out << ListSummary(source) << '\n';
  };
  std::size_t unanswered = 0;
  std::vector<DeviceRow> detailed;
  // Each row is made as it is written: a long list is never held as rows or text whole,
  // unless its details are asked for.
  RowSource rows = RowsOf(session.devices, interfaces);
  if (invocation.details) {
    detailed = DetailedRows(session, discovered == ExitStatus::Success, interfaces);
    unanswered = static_cast<std::size_t>(
        std::count_if(detailed.begin(), detailed.end(), [](const DeviceRow& row) { return !row.details; }));
    rows = RowsOf(detailed);
    rows.detailed = true;
  }
  if (invocation.checkWeb) {
    rows.added.push_back({"web", "Web", [&reaches](std::size_t i) { return std::string(WebReachText(reaches[i])); }});
  }
  write(rows);
  session.out << std::flush;
  if (discovered != ExitStatus::Success) return discovered;
  // The same diagnosis as the window's empty list: who was asked, and the usual cause.
  if (session.devices.size() == 0) {
    session.errors << (invocation.target
                           ? NoDeviceNotice(*invocation.target, invocation.listening)
                           : NoDeviceNotice(AskedInterfaceNames(session.sockets.Interfaces()),
                                            invocation.listening))
                   << '\n' << std::flush;
  }
  if (invocation.expect && answered.Count(session.devices) < *invocation.expect) {
    session.Fail(std::to_string(answered.Count(session.devices)) + " of the " +
                 std::to_string(*invocation.expect) + " devices expected answered");
    return ExitStatus::DevicesFailed;
  }
  if (unanswered > 0) {
    session.Fail(std::to_string(unanswered) + " of the " + std::to_string(session.devices.size()) +
                 " devices listed did not answer their details query");
    return ExitStatus::DevicesFailed;
  }
  return ExitStatus::Success;
}

}  // namespace veltrane::cli
