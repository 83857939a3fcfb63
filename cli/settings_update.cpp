// SPDX-License-Identifier: MIT
#include "cli/settings_update.h"

#include "cli/operation_endings.h"
#include "cli/settings_change.h"
#include "inventory/network_update.h"
#include "inventory/settings_under_check.h"

namespace veltrane::cli {

std::vector<std::string> PutOverAndCheck(Session& session, const SettingsRequest& request) {
  PutOver(session.window, request);
  const auto settings = SelectedDeviceSettings(session.tool);
  return settings ? CheckSettings(settings->proposed, settings->surroundings)
                  : std::vector<std::string>{};
}

UpdateResult ApplyAndConfirm(Session& session, const SettingsRequest& request, const MacAddress& mac,
                             std::chrono::milliseconds listening) {
  // "Apply" reports a refusal or a time-out, finds the device again by its MAC address and
  // queries it afresh; its panel then shows what the device reports now. The others' answers
  // are not needed for that, so the rediscovery need not wait for them.
  const ApplyOutcome applied = OnApply(session.tool, UntilHeard(mac, listening));
  const Ending ending = EndingOf(applied);
  if (ending.status != ExitStatus::Success) {
    session.Conclude(ending);
    // Where the operation said what went wrong, its message tells it.
    return {ending.status,
            {ending.reason.empty() ? session.window.LastMessage() : std::string(ending.reason)},
            applied};
  }
  UpdateResult result;
  for (const std::string& difference : Unconfirmed(session.window, request)) {
    result.reasons.push_back("the device took the update but now reports " + difference);
    session.Fail(result.reasons.back());
    result.status = ExitStatus::DevicesFailed;
  }
  return result;
}

}  // namespace veltrane::cli
