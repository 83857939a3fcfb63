// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include <optional>
#include <string>
#include <vector>

#include "cli/plan_file.h"
#include "cli/plan_rows.h"
#include "cli/program_name.h"
#include "cli/settings_run.h"
#include "inventory/display_text.h"
#include "inventory/mac_text.h"
#include "inventory/settings_plan.h"

namespace veltrane::cli {

namespace {

const SettingsRunTexts kApplyTexts{
    "interrupted before any update was sent: every device keeps its settings",
    "  no change",
    "",
    "the check of the plan finds:",
    "nothing sent; --force sends the plan all the same",
};

// A row's end in the summary's words.
std::string SummaryText(const SettingsRow& row) {
  if (!row.outcome) return "not reached";
  if (row.outcome == SetOutcome::Confirmed) return "applied and confirmed";
  if (row.outcome == SetOutcome::Unchanged) return "unchanged";
  return "failed: " + row.message;
}

std::string Heading(const PlanRow& row) {
  const std::string heading = "line " + std::to_string(row.line) + ", " + MacText(row.mac);
  return row.name.empty() ? heading : heading + " (" + DisplayText(row.name, TextEnd::AtZero) + ")";
}

}  // namespace

ExitStatus RunApply(Session& session, const Invocation& invocation) {
  const std::string& path = invocation.apply.path;
  const std::string shownPath = DisplayText(path, TextEnd::AtZero);
  std::string text;
  if (const auto reason = ReadPlanFile(path, text)) {
    session.Fail(shownPath + ": " + *reason);
    return ExitStatus::BadCommandLine;
  }
  const auto read = ReadPlan(text);
  if (const auto* fault = std::get_if<PlanFault>(&read)) {
    session.Fail(shownPath + (fault->line > 0 ? " line " + std::to_string(fault->line) : "") + ": " +
                 fault->reason + "; nothing sent");
    return ExitStatus::BadCommandLine;
  }
  const auto& rows = std::get<std::vector<PlanRow>>(read);

  SettingsRun run(session, kApplyTexts, invocation.settings, true);
  // One discovery for the whole plan, its whole listening time: the checks need every device.
  if (const ExitStatus listed = session.Refresh({invocation.listening, {}});
      listed != ExitStatus::Success) {
    return listed;
  }
  std::vector<ListedDevice> listed;
  for (std::size_t i = 0; i < session.devices.size(); ++i) {
    const DeviceRecord& device = session.devices[i];
    listed.push_back({device.mac, DisplayText(device.name), std::string(device.ipAddress.text())});
  }

  // Each row's device is queried once, before anything is sent; its update goes over what
  // that query found.
  for (const PlanRow& row : rows) {
    SettingsRow settings{
        .heading = Heading(row),
        .findingPrefix = "Line " + std::to_string(row.line) + ": ",
        .sentLine = "interrupted after the update of " + Heading(row) +
                    " was sent, the rows above it done; what the devices report shows in: " +
                    std::string(kProgramName) + " plan",
    };
    const auto index = session.devices.FindDeviceByMac(row.mac);
    if (!index) {
      settings.message = "no device with this MAC address answered";
      run.Add(std::move(settings));
      continue;
    }
    auto queried = session.QueryDetails(*index);
    if (const auto* failure = std::get_if<ExitStatus>(&queried)) {
      session.Fail("nothing sent: the details query of " + Heading(row) + " failed");
      return *failure;
    }
    settings.device = std::get<DeviceRecord>(std::move(queried));
    settings.request = RequestFor(row, *settings.device);
    settings.listed = *index;
    settings.via = session.devices.FirstHeardOn(*index);
    run.Add(std::move(settings));
  }
  if (const auto verdict = run.Check(CheckPlan(rows, listed))) return verdict->status;

  const ExitStatus status = run.Send(invocation.listening, invocation.apply.keepGoing);
  session.out << "Summary:\n";
  // A row of the run for each of the plan's, in its order.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    session.out << "  " << MacText(rows[i].mac) << "  " << SummaryText(run.rows()[i]) << '\n';
  }
  session.out << std::flush;
  return status;
}

}  // namespace veltrane::cli
