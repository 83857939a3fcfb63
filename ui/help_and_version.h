// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace veltrane::ui {

// What `veltrane --help` (the usage) or `veltrane --version` prints instead of opening the
// window: for the first of the two among the arguments, the program's path being argv[0].
// Nothing when neither is given; every other argument is ignored, as by the window.
std::optional<std::string> HelpOrVersionText(int argc, const char* const* argv);

}  // namespace veltrane::ui
