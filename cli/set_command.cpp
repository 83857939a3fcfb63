// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include <string>

#include "cli/program_name.h"
#include "cli/set_report.h"
#include "cli/settings_run.h"
#include "inventory/display_text.h"
#include "inventory/ipv4_address.h"
#include "inventory/mac_text.h"
#include "inventory/row_review.h"
#include "inventory/settings_update.h"

namespace veltrane::cli {

namespace {

const SettingsRunTexts kSetTexts{
    "interrupted before the update was sent: the device keeps its settings",
    "",
    "The device has these settings already: nothing sent.",
    "the settings check finds:",
    // Without --force the user declines, as at the window's question.
    EndingOf(ApplyOutcome::Declined).reason,
};

// The command that shows what the device reports, over the same route as this run.
std::string ShowCommand(const MacAddress& mac, const Invocation& invocation) {
  return std::string(kProgramName) + " show " + MacText(mac) +
         (invocation.target ? " --target " + DottedQuad(*invocation.target) : "");
}

// One run of set, the settings run of one row: each step fills in the report, which the JSON
// form prints whole; the human form prints as it goes.
ExitStatus RunSetReporting(Session& session, const Invocation& invocation, SetReport& report) {
  SettingsRun run(session, kSetTexts, invocation.settings, invocation.format != OutputFormat::Json);
  // The settings check compares the new address with every other device's: all of them
  // must have answered, however the device was named.
  const auto queried = session.QueryDevice(invocation);
  if (!queried.device) {
    report.outcome = queried.failedAt == Session::Step::Naming ? SetOutcome::NotFound : SetOutcome::Failed;
    report.message = session.messages.LastMessage();
    return queried.failure;
  }
  const DeviceRecord& device = *queried.device;
  report.mac = MacText(device.mac);
  report.name = DisplayText(device.name);
  SettingsRow row{.heading = report.name + " (" + report.mac + ")",
                  .request = invocation.settings,
                  .device = device,
                  .listed = queried.index,
                  .via = session.devices.FirstHeardOn(queried.index)};
  ReviewRow(row, session.devices, session.sockets.Interfaces(), KeptAddressesOf(session.devices, {}));
  run.Show(row);
  report.changes = row.changes;
  report.findings = Texts(row.findings);
  if (const auto verdict = run.Check({row}, FindingsOf({row}, {}))) {
    report.outcome = verdict->outcome;
    // A refusal is said on the error stream, the rest to the reader.
    report.message = verdict->outcome == SetOutcome::RefusedByCheck ? session.messages.LastMessage() : run.Said();
    return verdict->status;
  }
  report.sent = true;
  const ExitStatus status =
      run.Send(row, invocation.listening,
               "interrupted after the update was sent; whether the device took it shows in: " +
                   ShowCommand(device.mac, invocation));
  report.outcome = *row.outcome;
  if (status != ExitStatus::Success) {
    report.message = row.message;
    return status;
  }
  // An update answered after its time-out but in place is said as such; it succeeded.
  run.Say(row.outcome == SetOutcome::AnsweredLate
              ? "Applied, answered late: the device did not answer the update in time, but now reports the new settings."
              : "The device now reports the new settings.");
  report.message = run.Said();
  return status;
}

}  // namespace

ExitStatus RunSet(Session& session, const Invocation& invocation) {
  SetReport report;
  const ExitStatus status = RunSetReporting(session, invocation, report);
  if (invocation.format == OutputFormat::Json) session.out << SetReportAsJson(report) << std::flush;
  return status;
}

}  // namespace veltrane::cli
