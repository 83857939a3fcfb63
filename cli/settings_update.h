// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "cli/invocation.h"
#include "cli/session.h"

namespace veltrane::cli {

// The steps `set` takes with the device whose details the session queried last, which
// `apply` takes with each row of a plan.

// Puts the request over the panel and runs the settings check "Apply" runs: its findings.
std::vector<std::string> PutOverAndCheck(Session& session, const SettingsRequest& request);

// How an update sent by "Apply" ended.
struct UpdateResult {
  enum class Kind {
    Confirmed,    // the device, found again, reports the request's settings
    Failed,       // the tool said why (a refusal, a time-out): its messages are printed already
    Unconfirmed,  // the device took it, but is not found again or reports other settings
  };
  Kind kind;
  std::vector<std::string> reasons;  // for Failed the tool's messages; else each difference
};

// Sends the panel as "Apply" does and checks, with the device found again, that it reports
// the request's settings.
UpdateResult ApplyAndConfirm(Session& session, const SettingsRequest& request);

}  // namespace veltrane::cli
