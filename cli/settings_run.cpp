// SPDX-License-Identifier: MIT
#include "cli/settings_run.h"

#include <algorithm>

#include "cli/interruption.h"
#include "cli/program_name.h"
#include "inventory/plan_sending.h"
#include "inventory/row_update.h"
#include "inventory/settings_change.h"

namespace veltrane::cli {

namespace {

// What the devices report after an interruption shows in a new plan.
std::string ShownInPlan() { return "; what the devices report shows in: " + std::string(kProgramName) + " plan"; }

}  // namespace

SettingsRun::SettingsRun(Session& session, const SettingsRunTexts& texts,
                         const SettingsRequest& options, bool human)
    : session_(session), texts_(texts), options_(options), human_(human) {
  Interruption::Arm(ErrorLine(texts.notSent));
}

void SettingsRun::Show(const SettingsRow& row) {
  if (!row.device || !human_) return;
  const DeviceRecord& device = *row.device;
  if (!texts_.rowUnchanged.empty()) {
    session_.out << row.heading << ": "
                 << (row.changes.empty() ? std::string(texts_.rowUnchanged) : ChangedLine(device, row.request))
                 << '\n' << std::flush;
    return;
  }
  session_.out << row.heading << ":\n";
  for (const std::string& line : ChangeLines(device, row.request)) session_.out << "  " << line << '\n';
  session_.out << std::flush;
}

std::optional<RunVerdict> SettingsRun::Check(const std::vector<SettingsRow>& rows,
                                             const std::vector<RowFinding>& findings) {
  if (!texts_.nothingToSend.empty() && std::none_of(rows.begin(), rows.end(), NeedsUpdate)) {
    Say(std::string(texts_.nothingToSend));
    return RunVerdict{SetOutcome::Unchanged, ExitStatus::Success};
  }
  if (!findings.empty()) {
    session_.Fail(texts_.checkFinds);
    for (const std::string& line : FindingLines(findings)) session_.errors << "  " << line << '\n';
    session_.errors << std::flush;
    if (FindingsStop(findings, options_.force)) {
      session_.Fail(texts_.forceSends);
      return RunVerdict{SetOutcome::RefusedByCheck, ExitStatus::BadCommandLine};
    }
  }
  if (options_.dryRun) {
    Say("Dry run: nothing sent.");
    return RunVerdict{SetOutcome::DryRun, ExitStatus::Success};
  }
  return std::nullopt;
}

ExitStatus SettingsRun::Send(SettingsRow& row, std::chrono::milliseconds listening, const std::string& sentLine) {
  SendRowUpdate(session_.sockets, session_.messages, row, row.request, listening,
                [&] { Interruption::UpdateGoingOut(ErrorLine(sentLine)); });
  return Done(row) ? ExitStatus::Success : ExitStatus::DevicesFailed;
}

ExitStatus SettingsRun::SendInOrder(PlanReview review, std::chrono::milliseconds listening, bool keepGoing,
                                    std::vector<SettingsRow>& ended) {
  const PlanSending* running = nullptr;  // the progress is told from its calls alone
  const auto progress = [&](std::size_t index, SendStage stage, std::string_view what) {
    const SettingsRow& row = running->rows()[index];
    if (human_) session_.out << row.heading << ": " << what << '\n' << std::flush;
    if (stage == SendStage::Sending) {
      Interruption::UpdateGoingOut(ErrorLine("interrupted after the update of " + row.heading +
                                             " was sent, before it was confirmed; of the other rows " +
                                             CountsText(running->Counts(1)) + ShownInPlan()));
    } else if (stage == SendStage::Ended) {
      Interruption::Between(ErrorLine("interrupted between updates: " + CountsText(running->Counts()) + ShownInPlan()));
    }
  };
  PlanSending sending(session_.sockets, session_.messages, session_.devices, std::move(review), listening, keepGoing,
                      progress);
  running = &sending;
  while (const auto next = sending.NextRow()) {
    // Every message of the row's update names its line and MAC address.
    session_.messages.About(sending.rows()[*next].heading);
    sending.Next();
    session_.messages.About("");
  }
  ended = sending.rows();
  return sending.Succeeded() ? ExitStatus::Success : ExitStatus::DevicesFailed;
}

void SettingsRun::Say(const std::string& line) {
  said_ = line;
  if (human_) session_.out << line << '\n' << std::flush;
}

}  // namespace veltrane::cli
