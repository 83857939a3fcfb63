// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltrane::cli {

// A setting whose value the request changes, keyed and written as `show --format json`
// writes it: "protocol" "static" or "dhcp", an address as text, "" for a blank one.
struct SettingChange {
  std::string field;
  std::string old;
  std::string wanted;
};

// How a run of `set` ended.
enum class SetOutcome {
  Unchanged,        // the device has the settings already: nothing sent
  DryRun,           // --dry-run: nothing sent
  RefusedByCheck,   // the settings check found fault and there was no --force: nothing sent
  Confirmed,        // sent, and the device now reports them
  Unconfirmed,      // sent and taken, but the device does not report them (or did not answer)
  AnsweredLate,     // sent, not answered within the time-out, and the device now reports them
  RefusedByDevice,  // the device answered the update with a failure
  TimedOut,         // no answer to the update
  NotFound,         // no one device answered as DEVICE names it: nothing sent
  Failed,           // anything else, before anything was sent
};

// What `set --format json` prints: the device, the change, the check's findings, whether the
// update went out, how it ended and the tool's last message about it.
struct SetReport {
  std::string mac;
  std::string name;
  std::vector<SettingChange> changes;
  std::vector<std::string> findings;
  bool sent = false;
  SetOutcome outcome = SetOutcome::Failed;
  std::string message;
};

std::string_view OutcomeName(SetOutcome outcome);

// One JSON object on one line.
std::string SetReportAsJson(const SetReport& report);

}  // namespace veltrane::cli
