// SPDX-License-Identifier: MIT
#include "cli/provision_run.h"

#include <ctime>

#include "cli/provision_update.h"
#include "cli/time_stamp.h"
#include "inventory/display_text.h"
#include "inventory/ipv4_address.h"
#include "inventory/mac_clashes.h"
#include "inventory/mac_text.h"
#include "inventory/plan_rows.h"
#include "inventory/provision_state.h"
#include "inventory/settings_fields.h"
#include "inventory/whole_file.h"

namespace veltrane::cli {

namespace {

// Runs the provisioning rounds. Round walks the session's device list, passes over devices it
// cannot tell apart or has no plan for, and hands the others to Provision, which queries the
// device, builds its request, checks it and sends it between two audit lines. The audit log and
// the retry schedule are held by reference, so they must outlive the Provisioner. What was said,
// done and present carries over from round to round, while the lists of reported addresses are
// rebuilt in each. A failed write of the log or the pool's state ends the run through a false
// result.
constexpr auto kIp = static_cast<std::size_t>(AddressField::IpAddress);

// UTC to the second, for the audit log: "2027-01-05T01:30:00Z".
std::string UtcTimeStamp(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm parts{};
  ::gmtime_r(&seconds, &parts);
  // The stamp takes 20 characters and a terminator, so 32 leaves room.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// An empty value is written as a pair of quotes, so that a setting being filled or cleared stays
// readable: `name "" -> pump`.
std::string ChangesText(const std::vector<SettingChange>& changes) {
  std::string text;
  for (const SettingChange& change : changes) {
    if (!text.empty()) text += ", ";
    text += change.field + " " + (change.old.empty() ? "\"\"" : change.old) + " -> " +
            (change.wanted.empty() ? "\"\"" : change.wanted);
  }
  return text;
}

std::string Joined(const std::vector<std::string>& sentences) {
  std::string text;
  for (const std::string& sentence : sentences) text += (text.empty() ? "" : " ") + sentence;
  return text;
}

std::string PoolText(const AddressRange& range) {
  return "pool " + DottedQuad(range.first) + "-" + DottedQuad(range.last);
}

}  // namespace

Provisioner::Provisioner(Session& session, ProvisionSetup setup, AuditLog& audit, RetrySchedule& retries)
    : session_(session), setup_(std::move(setup)), audit_(audit), retries_(retries) {
  // Reads `setup_`, since `setup` has been moved from. A MAC that is there already keeps its first
  // row.
  for (const PlanRow& row : setup_.rows) planned_.emplace(row.mac, row);
}

bool Provisioner::Round() {
  const DeviceList& devices = session_.devices;
  const std::vector<MacClash> clashes = MacClashes(devices);
  listed_ = ListedForCheck(devices);
  reportedBy_.clear();
  reportedBySeveral_.clear();
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const auto address = ParseReportedAddress(devices[i].ipAddress.text());
    if (!address) continue;
    const auto [first, fresh] = reportedBy_.try_emplace(*address, devices[i].mac);
    // If MACs A and B report one address, A stays in `reportedBy_` and the address goes into
    // `reportedBySeveral_`. One MAC listed twice on the address does not count as several.
    if (!fresh && first->second != devices[i].mac) reportedBySeveral_.insert(*address);
  }
  std::set<MacAddress> present;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (session_.stopping.Requested()) break;
    const DeviceRecord& device = devices[i];
    if (!present.insert(device.mac).second) continue;  // its first record speaks for it
    const std::string name = DisplayText(device.name);
    if (!present_.contains(device.mac) && retries_.GivenUp(device.mac)) {
      retries_.Reappeared(device.mac);
      Say(device.mac, name, "found again: tried afresh");
    }
    // Comes before the plan is looked at, so even a forced row sends nothing to a MAC in a clash.
    if (const MacClash* clash = ClashOf(clashes, device.mac)) {
      Report(device.mac, name,
             ClashText(devices, *clash, session_.sockets.Interfaces()) + ": none of them is sent anything");
      continue;
    }
    const auto planned = planned_.find(device.mac);
    // The factory address brings a device to the pool once. After its update it reports another
    // address, and only Gave still recognizes it as the pool's.
    const bool toPool =
        setup_.pool &&
        (ParseReportedAddress(device.ipAddress.text()) == setup_.factoryAddress || setup_.pool->Gave(device.mac));
    bool kept = true;
    // A row of the plan goes before the pool, also for a device on the factory address.
    if (planned != planned_.end()) {
      if (const auto mismatch = NameMismatch(planned->second, name)) {
        Report(device.mac, name, "line " + std::to_string(planned->second.line) + ": " + mismatch->text + " Not sent.");
        continue;
      }
      kept = Provision(i, name, planned->second);
    } else if (toPool) {
      kept = Provision(i, name, std::nullopt);
    } else {
      Report(device.mac, name, "not in the plan: left alone");
    }
    if (!kept) return false;
  }
  present_ = std::move(present);
  return true;
}

// True means that the round may go on, whether the device was updated, refused or put off; false
// stops the run. `row` is a copy, which the pool's branch fills in itself.
bool Provisioner::Provision(std::size_t index, const std::string& name, std::optional<PlanRow> row) {
  const DeviceRecord& listed = session_.devices[index];
  const MacAddress mac = listed.mac;
  const auto done = done_.find(mac);
  // The address is compared too: a device that comes back on another one, as after a reset, is
  // queried again.
  if (done != done_.end() && done->second == listed.ipAddress.text()) return true;
  if (!retries_.Due(mac, session_.sockets.Now())) return true;

  auto queried = session_.QueryDetails(index);
  if (std::holds_alternative<ExitStatus>(queried)) {
    Report(mac, name, "its details query failed: asked again next round");
    return true;
  }
  const DeviceRecord device = std::get<DeviceRecord>(std::move(queried));
  std::string pool;
  if (!row) {
    const auto taken = setup_.pool->Take(mac, [&](std::uint32_t address) {
      // Taken even when this device is one of those reporting it, as `reportedBy_` knows just the
      // first MAC. An address that this device alone reports stays open to it.
      if (reportedBySeveral_.contains(address)) return true;
      const auto reporter = reportedBy_.find(address);
      return reporter != reportedBy_.end() && reporter->second != mac;
    });
    if (!taken) {
      Report(mac, name, "every address of the " + PoolText(setup_.pool->range()) + " is taken: not sent");
      return true;
    }
    pool = PoolText(setup_.pool->range()) + (taken->fresh ? ", given now" : ", given before");
    // Kept before anything is sent, so that the address is never given twice.
    if (taken->fresh && !setup_.dryRun) {
      if (const auto failure = ReplaceFileWhole(setup_.statePath, StateText(setup_.pool->assignments()))) {
        session_.Fail(*failure + "; nothing more is sent");
        return false;
      }
    }
    // Starting from the device's own settings gives the row a value for the fields the pool does
    // not decide.
    row = PlanRowOf(device);
    row->protocol = 0;
    row->addresses[kIp] = DottedQuad(taken->address);
  }

  const SettingsRequest request = RowRequest(*row, device);
  const std::vector<SettingChange> changes = RowChanges(device, request);
  if (changes.empty()) {
    // Remembers the address as listed, the same text the next round compares with.
    done_[mac] = std::string(listed.ipAddress.text());
    retries_.Succeeded(mac);
    Report(mac, name, "has its settings");
    return true;
  }
  if (const auto findings = RowFindings(session_, index, device, *row, request, listed_); !findings.empty()) {
    if (!row->force) {
      Report(mac, name, "not sent: " + Joined(findings));
      return true;
    }
    Report(mac, name, "forced: " + Joined(findings));
  }
  // Stops after all checks and before the log. Neither `done_` nor the retries change, so the
  // device is queried again in the next round.
  if (setup_.dryRun) {
    Report(mac, name, "dry run, would send: " + ChangesText(changes));
    return true;
  }

  const InterfaceIndex via = session_.devices.FirstHeardOn(index);
  // The attempt is one more than the failures counted so far: after two failures this is attempt
  // 3. The entry holds the settings before and after the update.
  AuditEntry entry{UtcTimeStamp(std::chrono::system_clock::now()), mac, name, InterfaceName(via),
                   retries_.Failures(mac) + 1, "sending", "", PlanRowOf(device), SettingsAfter(device, request), pool};
  // Must be written before the update goes out: if the run dies in between, ReadHistory finds
  // "sending" with no end and says so.
  if (!Keep(entry)) return false;
  Say(mac, name, "sending, attempt " + std::to_string(entry.attempt) + ": " + ChangesText(changes));
  const UpdateEnd end = SendRow(session_, device, via, request);
  // The same entry is written again with a new time, so both lines carry the same attempt and
  // settings.
  entry.time = UtcTimeStamp(std::chrono::system_clock::now());
  entry.outcome = end.outcome;
  entry.reason = end.reason;
  if (!Keep(entry)) return false;
  if (end.confirmed) {
    ++provisioned_;
    retries_.Succeeded(mac);
    done_[mac] = row->addresses[kIp];
    Say(mac, name, end.outcome);
    return true;
  }
  ++failed_;
  // False means that the device gets another try; true means that it is given up.
  if (!retries_.Failed(mac, session_.sockets.Now(), end.reason)) {
    Say(mac, name, end.outcome + ": " + end.reason + "; tried again later");
    return true;
  }
  // A further line after the failure's own. ReadHistory skips it, so the last failure is not
  // counted twice.
  entry.outcome = "given up";
  entry.reason = "after " + std::to_string(entry.attempt) + " attempts: " + end.reason;
  if (!Keep(entry)) return false;
  Say(mac, name, "given up " + entry.reason);
  return true;
}

// The first two count updates since the start, so a device that failed twice adds 2, and one that
// had its settings already adds nothing. The other two are the schedule's present state.
ProvisionCounts Provisioner::Counts() const {
  return {provisioned_, failed_, retries_.GivenUpCount(), retries_.WaitingCount()};
}

// Compares with the last text said about the device, including lines from Say, so a state that
// lasts over many rounds gives one line.
void Provisioner::Report(const MacAddress& mac, const std::string& name, const std::string& text) {
  auto [said, fresh] = reported_.try_emplace(mac, text);
  if (!fresh && said->second == text) return;
  said->second = text;
  Say(mac, name, text);
}

// Recording the text here lets a later Report know what was said last. The line is flushed at
// once, so a reader of a pipe sees it during the round.
void Provisioner::Say(const MacAddress& mac, const std::string& name, const std::string& text) {
  reported_[mac] = text;
  session_.out << LocalTimeStamp(std::chrono::system_clock::now()) << "  " << MacText(mac) << "  "
               << (name.empty() ? "-" : name) << "  " << text << std::endl;
}

bool Provisioner::Keep(const AuditEntry& entry) {
  if (const auto failure = audit_.Append(AuditLine(entry))) {
    session_.Fail(*failure + "; nothing more is sent");
    return false;
  }
  return true;
}

// Empty when no interface has the index; the audit entry then goes without a name.
std::string Provisioner::InterfaceName(InterfaceIndex via) {
  for (const LocalInterface& local : session_.sockets.Interfaces()) {
    if (local.index == via) return local.name;
  }
  return "";
}

}  // namespace veltrane::cli
