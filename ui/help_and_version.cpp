// SPDX-License-Identifier: MIT
#include "ui/help_and_version.h"

#include <span>
#include <string_view>

namespace veltrane::ui {

namespace {

// Answers the two informational options with ready text and leaves the printing to the caller.
constexpr std::string_view kUsage =
    "Usage: veltrane [--help | --version]\n"
    "\n"
    "Opens the window that finds the network appliances answering on UDP port 1638,\n"
    "shows their information and network settings, sends edited settings back and\n"
    "opens their web pages. Other arguments are ignored.\n"
    "\n"
    "  --help     show this help\n"
    "  --version  print the version\n"
    "\n"
    "F1 in the window opens the help. veltrane-cli does the same from a terminal\n"
    "(veltrane-cli --help); man veltrane tells the rest, with troubleshooting.\n";

}  // namespace

std::optional<std::string> HelpOrVersionText(int argc, const char* const* argv) {
  // Skipping the program's path needs argc to be at least 1. The first match returns, so
  // "--version --help" gives the version.
  for (const std::string_view argument : std::span(argv, static_cast<std::size_t>(argc)).subspan(1)) {
    if (argument == "--help") return std::string(kUsage);
    // The pieces are joined as adjacent literals, so VELTRANE_VERSION has to be defined as a
    // quoted string.
    if (argument == "--version") return std::string("veltrane " VELTRANE_VERSION "\n");
  }
  return std::nullopt;
}

}  // namespace veltrane::ui
