// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "cli/exit_status.h"
#include "inventory/details_fetch.h"
#include "inventory/discovery.h"
#include "inventory/settings_update.h"

namespace veltrane::cli {

// What an operation's outcome makes of a command: the status to end with, Success to go on,
// and the reason to print where the operation has not said what went wrong itself.
struct Ending {
  ExitStatus status = ExitStatus::Success;
  std::string_view reason;

  friend bool operator==(const Ending&, const Ending&) = default;
};

Ending EndingOf(ListOutcome outcome);
Ending EndingOf(DetailsOutcome outcome);
Ending EndingOf(ApplyOutcome outcome);

}  // namespace veltrane::cli
