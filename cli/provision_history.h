// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "inventory/retry_schedule.h"

namespace veltrane::cli {

// Reads an earlier run's audit log into `retries`: each failed update counts again, so that a
// restart gives up where the run before it would have; a confirmed one starts the device
// afresh. Says, a line each, what the log leaves open: an update that went out with no end
// noted, the device then found as it reports itself, and a line that is no entry. A log that
// is not there says nothing.
std::vector<std::string> ReadHistory(const std::string& path, RetrySchedule& retries, MonotonicTime now);

}  // namespace veltrane::cli
