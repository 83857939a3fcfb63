// SPDX-License-Identifier: MIT
#include "cli/provision_update.h"

#include "inventory/display_text.h"
#include "inventory/plan_rows.h"
#include "inventory/settings_change.h"
#include "inventory/settings_under_check.h"
#include "inventory/settings_update.h"

namespace veltrane::cli {

namespace {

// An update's ending in the audit log's words.
std::string OutcomeWord(ApplyOutcome outcome) {
  // Without a default, a compiler that checks switches over enums can point out an outcome added
  // later. The return below serves a value that no case names.
  switch (outcome) {
    case ApplyOutcome::Applied:
    case ApplyOutcome::RediscoveryFailed:
    case ApplyOutcome::NotFoundAgain:
    case ApplyOutcome::NotShownAgain: return "unconfirmed";
    case ApplyOutcome::TimedOut: return "no answer";
    case ApplyOutcome::Refused: return "refused";
    case ApplyOutcome::Declined:
    case ApplyOutcome::NothingSelected:
    case ApplyOutcome::NetworkFailed: return "failed";
  }
  return "failed";
}

}  // namespace

// One entry for each record, in the order of the list. Names are made plain by DisplayText, while
// addresses stay as reported.
std::vector<ListedDevice> ListedForCheck(const DeviceList& devices) {
  std::vector<ListedDevice> listed;
  listed.reserve(devices.size());
  for (std::size_t i = 0; i < devices.size(); ++i) {
    listed.push_back({devices[i].mac, DisplayText(devices[i].name), std::string(devices[i].ipAddress.text())});
  }
  return listed;
}

SettingsRequest RowRequest(const PlanRow& row, const DeviceRecord& device) { return RequestFor(row, device); }

// Lays the proposed protocol and addresses over the device's present row; what the request does
// not propose here, such as the name, stays as queried. Both address arrays are walked by one
// index, so they must keep the same order.
PlanRow SettingsAfter(const DeviceRecord& device, const SettingsRequest& request) {
  PlanRow after = PlanRowOf(device);
  const ProposedSettings proposed = ProposedFor(device, request);
  after.protocol = proposed.protocol;
  for (std::size_t i = 0; i < after.addresses.size(); ++i) after.addresses[i] = proposed.addresses[i].text;
  return after;
}

std::vector<SettingChange> RowChanges(const DeviceRecord& device, const SettingsRequest& request) {
  return Changes(device, request);
}

std::vector<PlanFinding> PlanFindings(const std::vector<PlanRow>& rows) {
  // Every row's device taken as listed, with no address: the check then says only what is
  // wrong within the plan.
  std::vector<ListedDevice> planned;
  for (const PlanRow& row : rows) planned.push_back({row.mac, row.name, ""});
  return CheckPlan(rows, planned);
}

std::vector<std::string> RowFindings(Session& session, std::size_t index, const DeviceRecord& device,
                                     const PlanRow& row, const SettingsRequest& request,
                                     const std::vector<ListedDevice>& listed) {
  // Checks the outcome of ProposedFor, which SendRow sends as well: with the same device and
  // request, what was checked is what goes out.
  std::vector<std::string> findings = Texts(CheckSettings(
      ProposedFor(device, request),
      SurroundingsOf(session.devices, index, device, session.sockets.Interfaces())));
  // The row alone: any other listed device on its address holds it.
  for (const PlanFinding& finding : CheckPlan({row}, listed)) findings.push_back(LineText(finding));
  return findings;
}

// Success takes two things: an ending that counts as one, and a device that reports the requested
// settings when asked afterwards.
UpdateEnd SendRow(Session& session, const DeviceRecord& device, InterfaceIndex via, const SettingsRequest& request) {
  const ConfirmedUpdate update =
      SendAndQuery(session.sockets, session.messages, device, via, ProposedFor(device, request));
  // A timeout counts as confirmed when the device answered the later query and no setting differs.
  // With a difference left, or no device found, it goes on as a failure with "no answer".
  if (update.outcome == ApplyOutcome::TimedOut && update.device && Unconfirmed(*update.device, request).empty()) {
    return {true, "answered late", "no answer to the update in time, but the device now reports the new settings"};
  }
  const Ending ending = EndingOf(update.outcome);
  if (ending.status != ExitStatus::Success) {
    session.Conclude(ending);
    // Where the ending has no reason of its own, the last message of the session's log stands in,
    // so the audit entry can still say why.
    return {false, OutcomeWord(update.outcome),
            ending.reason.empty() ? session.messages.LastMessage() : std::string(ending.reason)};
  }
  std::string reason;
  // Relies on a successful ending coming with the queried device. Two differences make one reason:
  // the opening words and the first, then "; " and the second.
  for (const std::string& difference : Unconfirmed(*update.device, request)) {
    reason += (reason.empty() ? "the device took the update but now reports " : "; ") + difference;
  }
  if (!reason.empty()) return {false, "unconfirmed", reason};
  return {true, "confirmed", ""};
}

}  // namespace veltrane::cli
