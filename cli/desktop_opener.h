// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace veltrane::cli {

// Hands `address` to the desktop's opener, xdg-open found on PATH, as its one argument (no
// shell), and waits a few seconds for its verdict. Nothing when it took the address, or is
// still busy with it at the end of the wait (some openers stay until the browser ends);
// else why it did not: "xdg-open is not installed", "xdg-open failed with exit status 3".
std::optional<std::string> OpenOnDesktop(const std::string& address);

}  // namespace veltrane::cli
