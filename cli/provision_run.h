// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cli/session.h"
#include "inventory/address_pool.h"
#include "inventory/audit_log.h"
#include "inventory/provision_metrics.h"
#include "inventory/retry_schedule.h"
#include "inventory/settings_plan.h"

namespace veltrane::cli {

// What a provisioning run works from.
struct ProvisionSetup {
  std::vector<PlanRow> rows;
  // The pool, the factory address that sends a device to it and the file its assignments
  // are kept in; nothing without --pool.
  std::optional<AddressPool> pool;
  std::uint32_t factoryAddress = 0;
  std::string statePath;
  bool dryRun = false;
  std::chrono::milliseconds listening{};
};

// The rounds of `provision`: each takes the devices the last discovery listed, one by one,
// and gives each its settings where they differ, one update at a time, keeping the audit log,
// the pool's state and the retries.
class Provisioner {
 public:
  Provisioner(Session& session, ProvisionSetup setup, AuditLog& audit, RetrySchedule& retries);

  // One round over the devices listed now; it ends early, after the device under way, when a
  // stop is requested. False when the audit log or the state could not be written: nothing
  // more may be sent (the reason said).
  bool Round();
  ProvisionCounts Counts() const;

 private:
  // A device of the plan, or of the pool (`row` nothing); false as for Round.
  bool Provision(std::size_t index, const std::string& name, std::optional<PlanRow> row);
  // A line on the output about the device, once for as long as it says the same.
  void Report(const MacAddress& mac, const std::string& name, const std::string& text);
  // A line on the output whatever was said before.
  void Say(const MacAddress& mac, const std::string& name, const std::string& text);
  bool Keep(const AuditEntry& entry);
  std::string InterfaceName(InterfaceIndex via);

  Session& session_;
  ProvisionSetup setup_;
  AuditLog& audit_;
  RetrySchedule& retries_;
  std::map<MacAddress, PlanRow> planned_;
  std::map<MacAddress, std::string> reported_;
  // Devices confirmed in their state this run, with the IP address they then reported: seen
  // again on it, they are not queried again.
  std::map<MacAddress, std::string> done_;
  std::set<MacAddress> present_;
  std::vector<ListedDevice> listed_;  // the round's devices, for the plan check
  // The round's addresses as the devices report them, with a MAC that reports each, and those
  // several MACs report: what a pool address must not be, made once a round.
  std::unordered_map<std::uint32_t, MacAddress> reportedBy_;
  std::unordered_set<std::uint32_t> reportedBySeveral_;
  std::uint64_t provisioned_ = 0;
  std::uint64_t failed_ = 0;
};

}  // namespace veltrane::cli
