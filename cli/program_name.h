// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace veltrane::cli {

// What every line the program writes to the error stream starts with.
inline constexpr std::string_view kProgramName = "veltrane-cli";

// One line of the error stream: the program's name, the text and a line feed.
inline std::string ErrorLine(std::string_view text) {
  return std::string(kProgramName) + ": " + std::string(text) + "\n";
}

}  // namespace veltrane::cli
