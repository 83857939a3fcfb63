// SPDX-License-Identifier: MIT
#include "cli/settings_update.h"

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

UpdateResult ApplyAndConfirm(Session& session, const SettingsRequest& request) {
  const std::size_t before = session.window.messages().size();
  // "Apply" reports a refusal or a time-out, finds the device again by its MAC address and
  // queries it afresh; its panel then shows what the device reports now.
  if (!session.Run(OnApply)) {
    const auto& messages = session.window.messages();
    return {UpdateResult::Kind::Failed,
            {messages.begin() + static_cast<std::ptrdiff_t>(before), messages.end()}};
  }
  if (session.window.SelectedDeviceRow() < 0) {
    return {UpdateResult::Kind::Unconfirmed,
            {"the device took the update but did not answer the discovery after it, so its new "
             "settings are not confirmed"}};
  }
  std::vector<std::string> reasons;
  for (const std::string& difference : Unconfirmed(session.window, request)) {
    reasons.push_back("the device took the update but now reports " + difference);
  }
  return {reasons.empty() ? UpdateResult::Kind::Confirmed : UpdateResult::Kind::Unconfirmed,
          std::move(reasons)};
}

}  // namespace veltrane::cli
