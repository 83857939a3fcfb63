// SPDX-License-Identifier: MIT
#include "cli/settings_run.h"

#include <algorithm>

#include "cli/interruption.h"
#include "cli/program_name.h"
#include "cli/settings_change.h"
#include "inventory/settings_under_check.h"
#include "inventory/settings_update.h"

namespace veltrane::cli {

namespace {

// How a row whose update went out ended, by how the update ended: applied, the device does
// not report the new settings.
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

bool NeedsUpdate(const SettingsRow& row) { return row.device && !row.changes.empty(); }

bool Done(const SettingsRow& row) {
  return row.outcome == SetOutcome::Confirmed || row.outcome == SetOutcome::Unchanged;
}

}  // namespace

SettingsRun::SettingsRun(Session& session, const SettingsRunTexts& texts,
                         const SettingsRequest& options, bool human)
    : session_(session), texts_(texts), options_(options), human_(human) {
  Interruption::Arm(ErrorLine(texts.notSent));
}

void SettingsRun::Add(SettingsRow row) {
  if (row.device) {
    const DeviceRecord& device = *row.device;
    row.changes = Changes(device, row.request);
    if (human_) {
      session_.out << row.heading << ":\n";
      if (row.changes.empty() && !texts_.rowUnchanged.empty()) {
        session_.out << texts_.rowUnchanged << '\n';
      } else {
        for (const std::string& line : ChangeLines(device, row.request)) session_.out << "  " << line << '\n';
      }
      session_.out << std::flush;
    }
    if (!row.changes.empty()) {
      row.findings = CheckSettings(
          ProposedFor(device, row.request),
          SurroundingsOf(session_.devices, row.listed, device, session_.sockets.Interfaces()));
    }
  }
  rows_.push_back(std::move(row));
}

std::optional<RunVerdict> SettingsRun::Check(const std::vector<std::string>& more) {
  if (!texts_.nothingToSend.empty() && std::none_of(rows_.begin(), rows_.end(), NeedsUpdate)) {
    Say(std::string(texts_.nothingToSend));
    return RunVerdict{SetOutcome::Unchanged, ExitStatus::Success};
  }
  std::vector<std::string> findings;
  for (const SettingsRow& row : rows_) {
    for (const std::string& finding : row.findings) findings.push_back(row.findingPrefix + finding);
  }
  findings.insert(findings.end(), more.begin(), more.end());
  if (!findings.empty()) {
    session_.Fail(texts_.checkFinds);
    for (const std::string& finding : findings) session_.errors << "  " << finding << '\n';
    session_.errors << std::flush;
    if (!options_.force) {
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

ExitStatus SettingsRun::Send(std::chrono::milliseconds listening, bool keepGoing) {
  bool stopped = false;
  for (SettingsRow& row : rows_) {
    if (row.device && row.changes.empty()) {
      row.outcome = SetOutcome::Unchanged;
      continue;
    }
    if (stopped) continue;
    if (row.device) {
      SendRow(row, listening);
    } else {
      row.outcome = SetOutcome::NotFound;
    }
    stopped = !Done(row) && !keepGoing;
  }
  return std::all_of(rows_.begin(), rows_.end(), Done) ? ExitStatus::Success : ExitStatus::DevicesFailed;
}

void SettingsRun::SendRow(SettingsRow& row, std::chrono::milliseconds listening) {
  const DeviceRecord& device = *row.device;
  Interruption::UpdateGoingOut(ErrorLine(row.sentLine));
  // The update's confirmation needs this device's answer alone: the rediscovery ends at it.
  const ConfirmedUpdate update =
      SendAndConfirm(session_.sockets, session_.messages, device, row.via, ProposedFor(device, row.request),
                     UntilHeard(device.mac, listening));
  const Ending ending = EndingOf(update.outcome);
  if (ending.status != ExitStatus::Success) {
    session_.Conclude(ending);
    // Where the operation said what went wrong, its message tells it.
    row.message = ending.reason.empty() ? session_.messages.LastMessage() : std::string(ending.reason);
    row.outcome = OutcomeOf(update.outcome);
    return;
  }
  for (const std::string& difference : Unconfirmed(*update.device, row.request)) {
    const std::string reason = "the device took the update but now reports " + difference;
    session_.Fail(reason);
    row.message += (row.message.empty() ? "" : "; ") + reason;
  }
  row.outcome = row.message.empty() ? SetOutcome::Confirmed : SetOutcome::Unconfirmed;
}

void SettingsRun::Say(const std::string& line) {
  said_ = line;
  if (human_) session_.out << line << '\n' << std::flush;
}

}  // namespace veltrane::cli
