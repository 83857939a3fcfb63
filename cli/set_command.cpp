// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include <string>
#include <vector>

#include "cli/interruption.h"
#include "cli/program_name.h"
#include "cli/settings_change.h"
#include "cli/settings_update.h"
#include "inventory/display_text.h"
#include "inventory/ipv4_address.h"
#include "inventory/mac_text.h"

namespace veltrane::cli {

namespace {

// The command that shows what the device reports, over the same route as this run.
std::string ShowCommand(const MacAddress& mac, const Invocation& invocation) {
  return std::string(kProgramName) + " show " + MacText(mac) +
         (invocation.target ? " --target " + DottedQuad(*invocation.target) : "");
}

}  // namespace

ExitStatus RunSet(Session& session, const Invocation& invocation) {
  const SettingsRequest& request = invocation.settings;
  Interruption::Arm(ErrorLine("interrupted before the update was sent: the device keeps its settings"));
  // The settings check compares the new address with every other device's: all of them
  // must have answered, however the device was named. The update goes over the device's
  // current settings, as "Apply" sends the panel.
  const auto [device, failed] = session.QueryDevice(invocation, Session::Listening::Whole);
  if (device == nullptr) return failed;

  session.out << DisplayText(device->name) << " (" << MacText(device->mac) << "):\n";
  for (const std::string& line : ChangeLines(session.window, request)) {
    session.out << "  " << line << '\n';
  }
  session.out << std::flush;

  const std::vector<std::string> findings = PutOverAndCheck(session, request);
  if (!findings.empty()) {
    session.Fail("the settings check finds:");
    for (const std::string& finding : findings) session.errors << "  " << finding << '\n';
    session.errors << std::flush;
    // Without --force the user declines, as at the window's question.
    if (!request.force) return session.Judge(ApplyOutcome::Declined);
  }
  if (request.dryRun) {
    session.out << "Dry run: nothing sent.\n" << std::flush;
    return ExitStatus::Success;
  }

  Interruption::UpdateGoingOut(
      ErrorLine("interrupted after the update was sent; whether the device took it shows in: " +
                ShowCommand(device->mac, invocation)));
  const ExitStatus applied = ApplyAndConfirm(session, request).status;
  if (applied != ExitStatus::Success) return applied;
  session.out << "The device now reports the new settings.\n" << std::flush;
  return ExitStatus::Success;
}

}  // namespace veltrane::cli
