// SPDX-License-Identifier: MIT
#include "cli/operation_endings.h"

namespace veltrane::cli {

namespace {

// The operation's message has said what went wrong.
constexpr Ending kSaid{ExitStatus::DevicesFailed, {}};
constexpr Ending kGoOn{};

}  // namespace

Ending EndingOf(ListOutcome outcome) {
  switch (outcome) {
    case ListOutcome::Listed: return kGoOn;
    case ListOutcome::NetworkFailed: return kSaid;
    case ListOutcome::ServerSocketFailed: return kSaid;
  }
  return kSaid;
}

Ending EndingOf(DetailsOutcome outcome) {
  switch (outcome) {
    case DetailsOutcome::Shown: return kGoOn;
    case DetailsOutcome::NothingSelected:
      return {ExitStatus::DevicesFailed, "no device is selected"};
    case DetailsOutcome::NetworkFailed: return kSaid;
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
    case ApplyOutcome::NetworkFailed: return kSaid;
    case ApplyOutcome::TimedOut: return kSaid;
    case ApplyOutcome::Refused: return kSaid;
    case ApplyOutcome::RediscoveryFailed: return kSaid;
    case ApplyOutcome::NotFoundAgain:
      return {ExitStatus::DevicesFailed,
              "the device took the update but did not answer the discovery after it, so its new "
              "settings are not confirmed"};
    case ApplyOutcome::NotShownAgain: return kSaid;
  }
  return kSaid;
}

}  // namespace veltrane::cli
