// SPDX-License-Identifier: MIT
#include "inventory/provision_metrics.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

// Renders four counts in one call and compares the whole text, so the order of the metrics, their
// help lines and the closing "# EOF" are all fixed.
TEST(ProvisionMetrics, writesEachCountAsTheTextfileCollectorReadsIt) {
  // The four numbers differ, so two counts swapped in the text would show. The two counters carry
  // "_total" on the sample line alone, not in HELP and TYPE; the two gauges keep one name
  // throughout.
  EXPECT_EQ(ProvisionMetricsText({.provisioned = 7, .failed = 2, .givenUp = 1, .waiting = 3}),
            "# HELP veltrane_provision_provisioned Updates sent and confirmed.\n"
            "# TYPE veltrane_provision_provisioned counter\n"
            "veltrane_provision_provisioned_total 7\n"
            "# HELP veltrane_provision_failed Updates that failed.\n"
            "# TYPE veltrane_provision_failed counter\n"
            "veltrane_provision_failed_total 2\n"
            "# HELP veltrane_provision_given_up_devices Devices given up after their last attempt.\n"
            "# TYPE veltrane_provision_given_up_devices gauge\n"
            "veltrane_provision_given_up_devices 1\n"
            "# HELP veltrane_provision_waiting_devices Devices whose update is to be tried again.\n"
            "# TYPE veltrane_provision_waiting_devices gauge\n"
            "veltrane_provision_waiting_devices 3\n"
            "# EOF\n");
}

}  // namespace
}  // namespace veltrane
