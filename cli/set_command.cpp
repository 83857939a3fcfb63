// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include <string>
#include <vector>

#include "cli/interruption.h"
#include "cli/program_name.h"
#include "cli/set_report.h"
#include "cli/settings_change.h"
#include "inventory/display_text.h"
#include "inventory/ipv4_address.h"
#include "inventory/mac_text.h"
#include "inventory/network_update.h"
#include "inventory/settings_check.h"
#include "inventory/settings_under_check.h"

namespace veltrane::cli {

namespace {

// The command that shows what the device reports, over the same route as this run.
std::string ShowCommand(const MacAddress& mac, const Invocation& invocation) {
  return std::string(kProgramName) + " show " + MacText(mac) +
         (invocation.target ? " --target " + DottedQuad(*invocation.target) : "");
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
  // A failure on the error stream, in either form.
  void Fail(const std::string& reason) {
    report_.message = reason;
    session_.Fail(reason);
  }
  // The window's last message: why an operation failed.
  void TakeWindowMessage() {
    if (!session_.window.messages().empty()) report_.message = session_.window.messages().back();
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
  // must have answered, however the device was named.
  const std::size_t before = session_.window.messages().size();
  const auto found =
      session_.FindDevice(invocation_.device, invocation_.listening, Session::Listening::Whole);
  if (const auto* failure = std::get_if<ExitStatus>(&found)) {
    // A discovery that failed says so in a message; else no one device answered to DEVICE.
    const bool discovered = session_.window.messages().size() == before;
    report_.message = discovered ? session_.lastFailure : session_.window.messages().back();
    return Ended(discovered ? SetOutcome::NotFound : SetOutcome::Failed, *failure);
  }
  const std::size_t index = std::get<std::size_t>(found);
  report_.mac = MacText(session_.devices[index].mac);
  report_.name = DisplayText(session_.devices[index].name);
  // The update goes over the device's current settings, as "Apply" sends the panel.
  if (!session_.QueryDetails(index)) {
    TakeWindowMessage();
    return Ended(SetOutcome::Failed, ExitStatus::DevicesFailed);
  }

  const DeviceRecord& device = session_.devices[index];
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

  PutOver(session_.window, request_);
  const auto settings = SelectedDeviceSettings(session_.tool);
  if (settings) report_.findings = CheckSettings(settings->proposed, settings->surroundings);
  if (!report_.findings.empty()) {
    session_.Fail("the settings check finds:");
    for (const std::string& finding : report_.findings) session_.errors << "  " << finding << '\n';
    session_.errors << std::flush;
    if (!request_.force) {
      Fail("nothing sent; --force sends the settings all the same");
      return Ended(SetOutcome::RefusedByCheck, ExitStatus::BadCommandLine);
    }
  }
  if (request_.dryRun) {
    Say("Dry run: nothing sent.");
    return Ended(SetOutcome::DryRun, ExitStatus::Success);
  }
  return Send(device);
}

ExitStatus SetRun::Send(const DeviceRecord& device) {
  const MacAddress mac = device.mac;
  Interruption::UpdateGoingOut(
      ErrorLine("interrupted after the update was sent; whether the device took it shows in: " +
                ShowCommand(mac, invocation_)));
  report_.sent = true;
  // "Apply" reports a refusal or a time-out, finds the device again by its MAC address and
  // queries it afresh; its panel then shows what the device reports now.
  if (!session_.Run(OnApply)) {
    TakeWindowMessage();
    const std::string& message = report_.message;
    return Ended(message == kUpdateTimedOutMessage  ? SetOutcome::TimedOut
                 : message == kUpdateRefusedMessage ? SetOutcome::RefusedByDevice
                                                    : SetOutcome::Unconfirmed,
                 ExitStatus::DevicesFailed);
  }
  if (session_.window.SelectedDeviceRow() < 0) {
    Fail("the device took the update but did not answer the discovery after it, so its new "
         "settings are not confirmed");
    return Ended(SetOutcome::Unconfirmed, ExitStatus::DevicesFailed);
  }
  const std::vector<std::string> differences = Unconfirmed(session_.window, request_);
  if (!differences.empty()) {
    std::string message;
    for (const std::string& difference : differences) {
      Fail("the device took the update but now reports " + difference);
      message += (message.empty() ? "" : "; ") + report_.message;
    }
    report_.message = message;
    return Ended(SetOutcome::Unconfirmed, ExitStatus::DevicesFailed);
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
