// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/invocation.h"
#include "cli/session.h"
#include "inventory/network_update.h"

namespace veltrane::cli {

// The steps `set` takes with the device whose details the session queried last, which
// `apply` takes with each row of a plan.

// Puts the request over the panel and runs the settings check "Apply" runs: its findings.
std::vector<std::string> PutOverAndCheck(Session& session, const SettingsRequest& request);

// How an update sent by "Apply" ended: Success when the device, found again, reports the
// request's settings; else the status to end with, and why, each reason printed already.
struct UpdateResult {
  ExitStatus status = ExitStatus::Success;
  std::vector<std::string> reasons;
  ApplyOutcome applied = ApplyOutcome::Applied;  // how "Apply" itself ended
};

// Sends the panel as "Apply" does to the device of `mac`, the one selected, and checks, with
// the device found again, that it reports the request's settings. The rediscovery ends as
// soon as the device answered it, or after `listening`.
UpdateResult ApplyAndConfirm(Session& session, const SettingsRequest& request, const MacAddress& mac,
                             std::chrono::milliseconds listening);

}  // namespace veltrane::cli
