// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace veltrane {

// Where the devices of a provisioning run stand.
struct ProvisionCounts {
  std::uint64_t provisioned = 0;  // updates sent and confirmed since the start
  std::uint64_t failed = 0;       // updates that failed since the start
  std::uint64_t givenUp = 0;      // devices given up now
  std::uint64_t waiting = 0;      // devices whose update failed and is to be tried again
};

// The counts in the text format a node exporter's textfile collector reads, closed by
// "# EOF": veltrane_provision_provisioned_total and veltrane_provision_failed_total
// (counters), veltrane_provision_given_up_devices and veltrane_provision_waiting_devices
// (gauges).
std::string ProvisionMetricsText(const ProvisionCounts& counts);

}  // namespace veltrane
