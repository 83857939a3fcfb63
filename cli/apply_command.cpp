// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include <string>
#include <vector>

#include "cli/plan_file.h"
#include "cli/settings_run.h"
#include "inventory/apply_report.h"
#include "inventory/display_text.h"
#include "inventory/mac_text.h"
#include "inventory/plan_review.h"
#include "inventory/settings_plan.h"

namespace veltrane::cli {

namespace {

const SettingsRunTexts kApplyTexts{
    "interrupted before any update was sent: every device keeps its settings",
    "no change",
    "",
    "the check of the plan finds:",
    "nothing sent; --force sends the plan all the same",
};

// Writes the report of every row where --format asks for one.
void WriteReport(Session& session, OutputFormat format, const std::vector<PlanRow>& plan,
                 const std::vector<SettingsRow>& rows, std::string_view pending) {
  if (format != OutputFormat::Json && format != OutputFormat::Csv) return;
  const std::vector<ApplyReportRow> report = ApplyReportRows(plan, rows, pending);
  session.out << (format == OutputFormat::Json ? ApplyReportJson(report) : ApplyReportCsv(report)) << std::flush;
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

  const bool human = invocation.format != OutputFormat::Json && invocation.format != OutputFormat::Csv;
  SettingsRun run(session, kApplyTexts, invocation.settings, human);
  // One discovery for the whole plan, its whole listening time: the checks need every device.
  if (const ExitStatus listed = session.Refresh({invocation.listening, {}});
      listed != ExitStatus::Success) {
    return listed;
  }
  const std::vector<RowRefusal> clashing = ClashingRows(rows, session.devices, session.sockets.Interfaces());
  for (const RowRefusal& refused : clashing) {
    session.Fail(shownPath + " line " + std::to_string(refused.line) + ": " + refused.text);
  }
  if (!clashing.empty()) return ExitStatus::BadCommandLine;

  // Each row's change is shown as soon as its device answered.
  PlanReview review = ReviewPlan(session.sockets, session.messages, session.devices, rows,
                                 [&](const SettingsRow& row) { run.Show(row); });
  if (review.unqueried) {
    session.Fail("nothing sent: the details query of " + review.rows[*review.unqueried].heading + " failed");
    return ExitStatus::DevicesFailed;
  }
  if (!review.refusal.empty()) {
    session.Fail(review.refusal);
    WriteReport(session, invocation.format, rows, review.rows, OutcomeName(SetOutcome::RefusedByCheck));
    return ExitStatus::BadCommandLine;
  }
  if (const auto verdict = run.Check(review.rows, review.findings)) {
    WriteReport(session, invocation.format, rows, review.rows, OutcomeName(verdict->outcome));
    return verdict->status;
  }

  std::vector<SettingsRow> ended;
  const ExitStatus status = run.SendInOrder(std::move(review), invocation.listening, invocation.apply.keepGoing, ended);
  WriteReport(session, invocation.format, rows, ended, "not_reached");
  if (!human) return status;
  session.out << "Summary:\n";
  // A row of the run for each of the plan's, in its order.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    session.out << "  " << MacText(rows[i].mac) << "  " << OutcomeText(ended[i]) << '\n';
  }
  session.out << std::flush;
  return status;
}

}  // namespace veltrane::cli
