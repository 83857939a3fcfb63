// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace veltrane::cli {

// What every line the program writes to the error stream starts with.
inline constexpr std::string_view kProgramName = "veltrane-cli";

}  // namespace veltrane::cli
