// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "inventory/settings_change.h"
#include "inventory/settings_outcome.h"

namespace veltrane::cli {

// What `set --format json` prints: the device, the change, the check's findings, whether the
// update went out, how it ended and the tool's last message about it.
struct SetReport {
  std::string mac;
  std::string name;
  std::vector<SettingChange> changes;
  std::vector<std::string> findings;
  bool sent = false;
  SetOutcome outcome = SetOutcome::Failed;
  std::string message;
};

// One JSON object on one line.
std::string SetReportAsJson(const SetReport& report);

}  // namespace veltrane::cli
