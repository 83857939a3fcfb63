// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace veltrane {

// How the settings run of one device ended.
enum class SetOutcome {
  Unchanged,        // the device has the settings already: nothing sent
  DryRun,           // a dry run: nothing sent
  RefusedByCheck,   // the settings check found fault and nothing forced it: nothing sent
  Confirmed,        // sent, and the device now reports them
  Unconfirmed,      // sent and taken, but the device does not report them (or did not answer)
  AnsweredLate,     // sent, not answered within the time-out, and the device now reports them
  RefusedByDevice,  // the device answered the update with a failure
  TimedOut,         // no answer to the update
  NotFound,         // no one device answered as the request names it: nothing sent
  Failed,           // anything else, before anything was sent
};

// The outcome's name in the reports: "confirmed", "refused_by_check", ...
std::string_view OutcomeName(SetOutcome outcome);

// What a failed update says where the operation itself has not: a device that took it but
// did not answer the discovery after it.
inline constexpr std::string_view kNotFoundAfterUpdate =
    "the device took the update but did not answer the discovery after it, so its new "
    "settings are not confirmed";

}  // namespace veltrane
