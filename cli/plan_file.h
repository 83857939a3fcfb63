// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace veltrane::cli {

// Reads the plan's text; why not, when it cannot. A FIFO or a device would not end, and is
// refused as not a plan.
std::optional<std::string> ReadPlanFile(const std::string& path, std::string& text);

}  // namespace veltrane::cli
