// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include <string>
#include <vector>

#include "cli/interruption.h"
#include "cli/program_name.h"
#include "cli/set_report.h"
#include "cli/settings_change.h"
#include "cli/settings_update.h"
#include "inventory/display_text.h"
#include "inventory/ipv4_address.h"
#include "inventory/mac_text.h"
#include "inventory/network_update.h"

namespace veltrane::cli {

namespace {

// The command that shows what the device reports, over the same route as this run.
std::string ShowCommand(const MacAddress& mac, const Invocation& invocation) {
  return std::string(kProgramName) + " show " + MacText(mac) +
         (invocation.target ? " --target " + DottedQuad(*invocation.target) : "");
}

// How a run that sent the update and failed ends, by how "Apply" ended: applied, the device
// does not report the new settings.
SetOutcome OutcomeOf(ApplyOutcome outcome) {
  switch (outcome) {
    case ApplyOutcome::Applied: return SetOutcome::Unconfirmed;
    case ApplyOutcome::Declined: return SetOutcome::RefusedByCheck;
    case ApplyOutcome::TimedOut: return SetOutcome::TimedOut;
    case ApplyOutcome::Refused: return SetOutcome::RefusedByDevice;
    case ApplyOutcome::RediscoveryFailed:
    case ApplyOutcome::NotFoundAgain:
    case ApplyOutcome::NotShownAgain: return SetOutcome::Unconfirmed;
    case ApplyOutcome::NothingSelected:
    case ApplyOutcome::NetworkFailed: return SetOutcome::Failed;
  }
  return SetOutcome::Failed;
}

// One run of set: each step fills in the report, which the JSON form prints whole; the
// human form prints as it goes.
class SetRun {
 public:
  SetRun(Session& session, const Invocation& invocation)
      : session_(session), invocation_(invocation), request_(invocation.settings),
        human_(invocation.format != OutputFormat::Json) {}

  ExitStatus Run();
  const SetReport& report() const { return report_; }

 private:
  // A line for the reader on standard output; the JSON form holds it in `message`.
  void Say(const std::string& line) {
    report_.message = line;
    if (human_) session_.out << line << '\n' << std::flush;
  }
  // The run ends so, with the tool's last message as the report's.
  ExitStatus Failed(SetOutcome outcome, ExitStatus status) {
    report_.message = session_.window.LastMessage();
    return Ended(outcome, status);
  }
  ExitStatus Ended(SetOutcome outcome, ExitStatus status) {
    report_.outcome = outcome;
    return status;
  }
  ExitStatus Send(const DeviceRecord& device);

  Session& session_;
  const Invocation& invocation_;
  const SettingsRequest& request_;
  const bool human_;
  SetReport report_;
};

ExitStatus SetRun::Run() {
  Interruption::Arm(ErrorLine("interrupted before the update was sent: the device keeps its settings"));
  // The settings check compares the new address with every other device's: all of them
  // must have answered, however the device was named. The update goes over the device's
  // current settings, as "Apply" sends the panel.
  const auto queried = session_.QueryDevice(invocation_, Session::Listening::Whole);
  if (queried.device == nullptr) {
    return Failed(queried.failedAt == Session::Step::Naming ? SetOutcome::NotFound : SetOutcome::Failed,
                  queried.failure);
  }
  const DeviceRecord& device = *queried.device;
  report_.mac = MacText(device.mac);
  report_.name = DisplayText(device.name);
  if (human_) {
    session_.out << report_.name << " (" << report_.mac << "):\n";
    for (const std::string& line : ChangeLines(session_.window, request_)) {
      session_.out << "  " << line << '\n';
    }
    session_.out << std::flush;
  }
  report_.changes = Changes(session_.window, device.protocol, request_);
  if (report_.changes.empty()) {
    Say("The device has these settings already: nothing sent.");
    return Ended(SetOutcome::Unchanged, ExitStatus::Success);
  }

  report_.findings = PutOverAndCheck(session_, request_);
  if (!report_.findings.empty()) {
    session_.Fail("the settings check finds:");
    for (const std::string& finding : report_.findings) session_.errors << "  " << finding << '\n';
    session_.errors << std::flush;
    // Without --force the user declines, as at the window's question.
    if (!request_.force) {
      return Failed(SetOutcome::RefusedByCheck, session_.Judge(ApplyOutcome::Declined));
    }
  }
  if (request_.dryRun) {
    Say("Dry run: nothing sent.");
    return Ended(SetOutcome::DryRun, ExitStatus::Success);
  }
  return Send(device);
}

ExitStatus SetRun::Send(const DeviceRecord& device) {
  Interruption::UpdateGoingOut(
      ErrorLine("interrupted after the update was sent; whether the device took it shows in: " +
                ShowCommand(device.mac, invocation_)));
  report_.sent = true;
  const UpdateResult result = ApplyAndConfirm(session_, request_, device.mac, invocation_.listening);
  if (result.status != ExitStatus::Success) {
    for (const std::string& reason : result.reasons) {
      report_.message += (report_.message.empty() ? "" : "; ") + reason;
    }
    return Ended(OutcomeOf(result.applied), result.status);
  }
  Say("The device now reports the new settings.");
  return Ended(SetOutcome::Confirmed, ExitStatus::Success);
}

}  // namespace

ExitStatus RunSet(Session& session, const Invocation& invocation) {
  SetRun run(session, invocation);
  const ExitStatus status = run.Run();
  if (invocation.format == OutputFormat::Json) session.out << SetReportAsJson(run.report()) << std::flush;
  return status;
}

}  // namespace veltrane::cli
