// SPDX-License-Identifier: MIT
#include "cli/settings_run.h"

#include <algorithm>

#include "cli/interruption.h"
#include "cli/program_name.h"
#include "cli/current_addresses.h"
#include "cli/settings_change.h"
#include "inventory/ipv4_address.h"
#include "inventory/seconds_text.h"
#include "inventory/settings_under_check.h"
#include "inventory/settings_update.h"

namespace veltrane::cli {

namespace {

// How a row whose update went out ended, by how the update ended: applied, the device does
// not report the new settings.
SetOutcome OutcomeOf(ApplyOutcome outcome) {
  // Declined, TimedOut and Refused keep their own outcomes. The three cases where the device was
  // not seen again after the update count as Unconfirmed, since the new settings may be in place.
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

// A row without a device never counts here: Add works out changes only where there is a device to
// compare with.
bool NeedsUpdate(const SettingsRow& row) { return row.device && !row.changes.empty(); }

// A row without an outcome equals none of these, so it is not done either. Callers that must tell
// a failed row from one that has not ended look at `outcome` as well.
bool Done(const SettingsRow& row) {
  return row.outcome == SetOutcome::Confirmed || row.outcome == SetOutcome::AnsweredLate ||
         row.outcome == SetOutcome::Unchanged;
}

struct OutcomeWords {
  SetOutcome outcome;
  std::string_view words;
  bool withMessage;
};
// An outcome without an entry here, such as NotFound, Unconfirmed or Failed, is worded by
// OutcomeText as "failed: " and the row's message.
constexpr OutcomeWords kOutcomeWords[] = {
    {SetOutcome::Confirmed, "applied and confirmed", false},
    {SetOutcome::AnsweredLate, "applied, answered late", false},
    {SetOutcome::Unchanged, "unchanged", false},
    {SetOutcome::RefusedByCheck, "refused", true},
    {SetOutcome::RefusedByDevice, "refused by the device", true},
    {SetOutcome::TimedOut, "no answer", true},
};

// What an interruption says of the rows so far: done, failed and not reached, less the
// `underWay` rows whose update is out.
std::string SoFar(const std::vector<SettingsRow>& rows, std::ptrdiff_t underWay) {
  const auto done = std::count_if(rows.begin(), rows.end(), Done);
  // The rows under way must still be without an outcome, as they are counted here and then taken
  // off. With 5 rows, 1 under way, 2 done and 2 without an outcome, open is 2 - 1 = 1 and failed
  // is 5 - 1 - 2 - 1 = 1.
  const auto open =
      std::count_if(rows.begin(), rows.end(), [](const SettingsRow& r) { return !r.outcome; }) - underWay;
  const auto failed = static_cast<std::ptrdiff_t>(rows.size()) - underWay - done - open;
  return std::to_string(done) + " done, " + std::to_string(failed) + " failed, " + std::to_string(open) +
         " not reached";
}

}  // namespace

std::string OutcomeText(const SettingsRow& row) {
  if (!row.outcome) return "not reached";
  const auto* words = std::find_if(std::begin(kOutcomeWords), std::end(kOutcomeWords),
                                   [&](const OutcomeWords& w) { return w.outcome == row.outcome; });
  if (words == std::end(kOutcomeWords)) return "failed: " + row.message;
  return std::string(words->words) + (words->withMessage ? ": " + row.message : "");
}

// The session, the texts and the options are kept by reference, so they must outlive the run.
SettingsRun::SettingsRun(Session& session, const SettingsRunTexts& texts,
                         const SettingsRequest& options, bool human)
    : session_(session), texts_(texts), options_(options), human_(human) {
  Interruption::Arm(ErrorLine(texts.notSent));
}

void SettingsRun::Add(SettingsRow row) {
  if (row.device) {
    const DeviceRecord& device = *row.device;
    row.changes = Changes(device, row.request);
    if (human_ && !texts_.rowUnchanged.empty()) {
      session_.out << row.heading << ": "
                   << (row.changes.empty() ? std::string(texts_.rowUnchanged) : ChangedLine(device, row.request))
                   << '\n' << std::flush;
    } else if (human_) {
      session_.out << row.heading << ":\n";
      for (const std::string& line : ChangeLines(device, row.request)) session_.out << "  " << line << '\n';
      session_.out << std::flush;
    }
    if (!row.changes.empty()) {
      // What every row is checked against is found once, not again for each row.
      if (!kept_) KeepSurroundings();
      // The surroundings come with the listed devices' addresses; those are replaced below by the
      // kept ones, less this device's own. If A moves from .20 to .21 while B gives up .21, and
      // both are in `leaving_`, .21 is not among the others when A's row is checked.
      SettingsSurroundings around = SurroundingsOf(session_.devices, row.listed, device, interfaces_);
      // An address a device of the plan gives up is free for the others.
      auto& others = around.otherDeviceIps;
      others.clear();
      for (const auto& [mac, ip] : *kept_) {
        if (mac != device.mac) others.push_back(ip);
      }
      row.findings = CheckSettings(ProposedFor(device, row.request), around);
    }
  }
  // A row without a device is stored too, so that a row's index stays its place in the order of
  // Add, which UpdateStep::move relies on. `device` refers into `row` and must not be used after
  // the move.
  rows_.push_back(std::move(row));
}

void SettingsRun::KeepSurroundings() {
  // Set even when no address is kept, so that Add does not gather them again. As this happens
  // once, at the first row that needs an update, a later GiveUp would have no effect.
  kept_.emplace();
  for (std::size_t i = 0; i < session_.devices.size(); ++i) {
    const DeviceRecord& other = session_.devices[i];
    if (leaving_.count(other.mac) == 0) kept_->emplace_back(other.mac, other.ipAddress.text());
  }
  interfaces_ = session_.sockets.Interfaces();
}

std::optional<RunVerdict> SettingsRun::Check(const std::vector<RowFinding>& more) {
  if (!texts_.nothingToSend.empty() && std::none_of(rows_.begin(), rows_.end(), NeedsUpdate)) {
    Say(std::string(texts_.nothingToSend));
    return RunVerdict{SetOutcome::Unchanged, ExitStatus::Success};
  }
  std::vector<RowFinding> findings;
  for (const SettingsRow& row : rows_) {
    for (const Finding& finding : row.findings) findings.push_back({row.planLine, finding, row.force});
  }
  findings.insert(findings.end(), more.begin(), more.end());
  if (!findings.empty()) {
    session_.Fail(texts_.checkFinds);
    for (const std::string& line : FindingLines(findings)) session_.errors << "  " << line << '\n';
    session_.errors << std::flush;
    // One finding that is not forced stops the whole run: with one from a row with `force` and one
    // from a row without, nothing is sent. Forced findings have been printed by now all the same.
    if (!options_.force && !std::all_of(findings.begin(), findings.end(), [](const RowFinding& f) { return f.forced; })) {
      session_.Fail(texts_.forceSends);
      return RunVerdict{SetOutcome::RefusedByCheck, ExitStatus::BadCommandLine};
    }
  }
  // Comes after the findings, so a dry run whose findings stand ends as RefusedByCheck, not as
  // DryRun.
  if (options_.dryRun) {
    Say("Dry run: nothing sent.");
    return RunVerdict{SetOutcome::DryRun, ExitStatus::Success};
  }
  return std::nullopt;
}

ExitStatus SettingsRun::Send(std::chrono::milliseconds listening, bool keepGoing) {
  bool stopped = false;
  for (SettingsRow& row : rows_) {
    // Looked at before `stopped`, so that a row that needs no update is Unchanged even after a
    // failure. Without `keepGoing`, a row that times out, an unchanged one and one still to send
    // end as TimedOut, Unchanged and no outcome.
    if (row.device && row.changes.empty()) {
      row.outcome = SetOutcome::Unchanged;
      continue;
    }
    if (stopped) continue;
    if (row.device) {
      SendRow(row, row.request, listening);
    } else {
      row.outcome = SetOutcome::NotFound;
    }
    stopped = !Done(row) && !keepGoing;
  }
  // A row not reached is not done, so it makes the run fail as a failed one does.
  return std::all_of(rows_.begin(), rows_.end(), Done) ? ExitStatus::Success : ExitStatus::DevicesFailed;
}

ExitStatus SettingsRun::SendInOrder(const std::vector<UpdateStep>& steps, CurrentAddresses& current,
                                    bool keepGoing) {
  // Done before the first step, so that SoFar counts these rows as done, not as not reached, from
  // the first update on.
  for (SettingsRow& row : rows_) {
    if (row.device && row.changes.empty()) row.outcome = SetOutcome::Unchanged;
  }
  bool stopped = false;
  for (const UpdateStep& step : steps) {
    // Several steps may name the same row: one that takes it to an address on the way, and a later
    // one to its own.
    SettingsRow& row = rows_[step.move];
    if (stopped || row.outcome) continue;  // a row that failed on the way ends there
    if (!row.device) {
      row.outcome = SetOutcome::NotFound;
      Progress(row, OutcomeText(row));
      stopped = !keepGoing;
      continue;
    }
    // Every message of the row's update names its line and MAC address.
    session_.messages.About(row.line);
    RowInOrder(row, step, current);
    session_.messages.About("");
    // A row on its way to its own address has not ended yet.
    stopped = row.outcome && !Done(row) && !keepGoing;
  }
  return std::all_of(rows_.begin(), rows_.end(), Done) ? ExitStatus::Success : ExitStatus::DevicesFailed;
}

void SettingsRun::RowInOrder(SettingsRow& row, const UpdateStep& step, CurrentAddresses& current) {
  // Refreshed before the holder is looked up, as earlier updates or other devices may have changed
  // who holds the address since the last step.
  current.Refresh();
  const std::string address = step.address ? DottedQuad(*step.address) : std::string();
  const std::string toward = step.address ? " → " + address : std::string();
  if (const auto holder = step.address ? current.HolderOf(*step.address, row.device->mac) : std::nullopt) {
    row.outcome = SetOutcome::RefusedByCheck;
    row.message = "the IP address " + address + " is held by " + *holder +
                  " now, which took it since the plan was checked; nothing sent";
    session_.Fail(row.message);
    Progress(row, OutcomeText(row));
    return;
  }
  // Composed while the row has no outcome yet, as SoFar needs for the one row under way. SendRow
  // hands it to Interruption just before the update goes out.
  row.sentLine = "interrupted after the update of " + row.line + " was sent, before it was confirmed; of the other "
                 "rows " + SoFar(rows_, 1) + "; what the devices report shows in: " + std::string(kProgramName) + " plan";
  // A copy, so that the row keeps its own address for its last step. Only the IP address is
  // replaced on the way; the other settings asked for go out with this update already.
  SettingsRequest request = row.request;
  if (step.onTheWay) request.addresses[static_cast<std::size_t>(AddressField::IpAddress)] = address;
  Progress(row, (step.onTheWay ? "on the way" + toward + ", a free address of the plan" : "sending" + toward) +
                    ": waiting for its answer...");
  SendRow(row, request, std::nullopt);
  // Only a move the device is known to have made is noted; after a failure `current` is not told
  // of a new address.
  if (Done(row) && step.address) current.Moved(row.device->mac, step.address);
  if (step.onTheWay && Done(row)) {
    Progress(row, "holds" + toward + " on the way");
    // Without an outcome the row's later step is not skipped. The message must go too: one left by
    // a late answer would make SendRow take the next confirmed update for Unconfirmed. A row that
    // failed on the way keeps both and is not sent again.
    row.outcome.reset();
    row.message.clear();
    return;
  }
  Progress(row, OutcomeText(row));
  Interruption::Between(ErrorLine("interrupted between updates: " + SoFar(rows_, 0) +
                                  "; what the devices report shows in: " + std::string(kProgramName) + " plan"));
}

void SettingsRun::Progress(const SettingsRow& row, std::string_view what) {
  if (human_) session_.out << row.line << ": " << what << '\n' << std::flush;
}

void SettingsRun::SendRow(SettingsRow& row, const SettingsRequest& request,
                          std::optional<std::chrono::milliseconds> listening) {
  const DeviceRecord& device = *row.device;
  // Set before the sending, so that an interruption during it does not claim that nothing was
  // sent.
  Interruption::UpdateGoingOut(ErrorLine(row.sentLine));
  const ProposedSettings proposed = ProposedFor(device, request);
  // The update's confirmation needs this device's answer alone: the rediscovery ends at it.
  const ConfirmedUpdate update =
      listening ? SendAndConfirm(session_.sockets, session_.messages, device, row.via, proposed,
                                 UntilHeard(device.mac, *listening))
                : SendAndQuery(session_.sockets, session_.messages, device, row.via, proposed);
  // An update the device took but answered too late is in place all the same.
  if (update.outcome == ApplyOutcome::TimedOut && update.device && Unconfirmed(*update.device, request).empty()) {
    // Ends here without Conclude, so the time-out does not become the row's failure; Done counts
    // this outcome as success.
    row.outcome = SetOutcome::AnsweredLate;
    row.message = "no answer to the update within " + Seconds(kLongWait.span()) +
                  " s, but the device now reports the new settings";
    return;
  }
  const Ending ending = EndingOf(update.outcome);
  if (ending.status != ExitStatus::Success) {
    session_.Conclude(ending);
    // Where the operation said what went wrong, its message tells it.
    row.message = ending.reason.empty() ? session_.messages.LastMessage() : std::string(ending.reason);
    row.outcome = OutcomeOf(update.outcome);
    return;
  }
  for (const std::string& difference : Unconfirmed(*update.device, request)) {
    const std::string reason = "the device took the update but now reports " + difference;
    session_.Fail(reason);
    row.message += (row.message.empty() ? "" : "; ") + reason;
  }
  // An empty message stands for no difference found, so the row must come into SendRow with its
  // message empty.
  row.outcome = row.message.empty() ? SetOutcome::Confirmed : SetOutcome::Unconfirmed;
}

void SettingsRun::Say(const std::string& line) {
  said_ = line;
  if (human_) session_.out << line << '\n' << std::flush;
}

}  // namespace veltrane::cli
