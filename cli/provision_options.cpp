// SPDX-License-Identifier: MIT
#include "cli/provision_options.h"

namespace veltrane::cli {

namespace {

using Reason = std::optional<std::string>;

Reason ReadPool(const GivenOption& given, Invocation& into) { return ReadRangeValue(given, into.provision.pool); }

// Fills an optional in the request. Whether it is set at all is what OptionsFault later compares
// with --pool.
Reason ReadFactoryAddress(const GivenOption& given, Invocation& into) {
  return ReadAddressValue(given, into.provision.factoryAddress);
}

// A path that is not empty into `path`.
OptionReader PathInto(std::string ProvisionRequest::*path) {
  // The pointer to the member is captured, so one reader serves the three path options and each
  // writes its own field.
  return [path](const GivenOption& given, Invocation& into) -> Reason {
    // An empty path has to be refused here, because RunProvision takes an empty field to mean that
    // the option was not given.
    if (given.value.empty()) return Flag(given.name) + " takes a path, not \"\"";
    into.provision.*path = given.value;
    return std::nullopt;
  };
}

}  // namespace

// Each row ties an option to the reader that fills its field of the request. The readers see one
// option at a time; which of them need each other is checked in OptionsFault, once all are read.
std::vector<OptionRecord> ProvisionOptionRows() {
  return {
      {Option::Pool, "pool", "FIRST-LAST",
       "give each device outside the plan that reports --factory-address the next free address "
       "from FIRST to LAST, kept in --state-dir",
       ReadPool},
      {Option::FactoryAddress, "factory-address", "A",
       "the IPv4 address devices come with, which takes them to the pool", ReadFactoryAddress},
      {Option::StateDir, "state-dir", "DIR",
       "keep the pool's addresses in DIR/pool-state, and the audit log in DIR/audit.jsonl",
       PathInto(&ProvisionRequest::stateDir), Offer::Files},
      {Option::AuditLog, "audit-log", "FILE",
       "append a JSON line to FILE before each update goes out and once it ended",
       PathInto(&ProvisionRequest::auditLog), Offer::Files},
      {Option::MetricsFile, "metrics", "FILE",
       "after each round replace FILE with the counts of provisioned, failed, given-up and "
       "waiting devices, for the node exporter's textfile directory",
       PathInto(&ProvisionRequest::metrics), Offer::Files},
  };
}

}  // namespace veltrane::cli
