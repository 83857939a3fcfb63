// SPDX-License-Identifier: MIT
#include "inventory/settings_outcome.h"

#include <array>
#include <cstddef>

namespace veltrane {

namespace {

// Indexed by SetOutcome.
constexpr std::array<std::string_view, 10> kOutcomeNames{
    "unchanged",     "dry_run",           "refused_by_check", "confirmed", "unconfirmed",
    "answered_late", "refused_by_device", "timed_out",        "not_found", "failed"};

}  // namespace

std::string_view OutcomeName(SetOutcome outcome) { return kOutcomeNames[static_cast<std::size_t>(outcome)]; }

}  // namespace veltrane
