// SPDX-License-Identifier: MIT
#include "cli/operation_endings.h"

#include "inventory/settings_outcome.h"

namespace veltrane::cli {

namespace {

// Maps each outcome of a list, details or apply operation to the ending a command takes: an exit
// status, and a reason only where the operation has not printed one itself. Session::Judge picks
// the overload by the outcome's type, and Session::Conclude then prints a reason that is not empty
// and returns the status. A status of Success lets the command go on.
constexpr Ending kGoOn{};
// The operation's message has said what went wrong.
constexpr Ending kSaid{ExitStatus::DevicesFailed, {}};

}  // namespace

// Switches, not tables: the compiler then names an outcome that has no ending here.

Ending EndingOf(ListOutcome outcome) {
  switch (outcome) {
    case ListOutcome::Listed: return kGoOn;
    case ListOutcome::NetworkFailed:
    case ListOutcome::ServerSocketFailed: return kSaid;
    case ListOutcome::NotSent:
      return {ExitStatus::DevicesFailed, "the request for devices could not be sent on any interface"};
  }
  return kSaid;
}

Ending EndingOf(DetailsOutcome outcome) {
  switch (outcome) {
    case DetailsOutcome::Shown: return kGoOn;
    case DetailsOutcome::NothingSelected:
      return {ExitStatus::DevicesFailed, "no device is selected"};
    case DetailsOutcome::NetworkFailed:
    case DetailsOutcome::TimedOut: return kSaid;
  }
  return kSaid;
}

Ending EndingOf(ApplyOutcome outcome) {
  switch (outcome) {
    case ApplyOutcome::Applied: return kGoOn;
    case ApplyOutcome::NothingSelected:
      return {ExitStatus::DevicesFailed, "no device is selected: nothing sent"};
    case ApplyOutcome::Declined:
      return {ExitStatus::BadCommandLine, "nothing sent; --force sends the settings all the same"};
    case ApplyOutcome::NotFoundAgain:
      return {ExitStatus::DevicesFailed, kNotFoundAfterUpdate};
    case ApplyOutcome::NetworkFailed:
    case ApplyOutcome::TimedOut:
    case ApplyOutcome::Refused:
    case ApplyOutcome::RediscoveryFailed:
    case ApplyOutcome::NotShownAgain: return kSaid;
  }
  return kSaid;
}

}  // namespace veltrane::cli
