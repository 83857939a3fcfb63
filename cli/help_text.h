// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "cli/command_table.h"

namespace veltrane::cli {

// The command's synopsis as words that stay whole when the help is wrapped:
// "veltrane-cli", "list", "[--timeout SECONDS]"...
std::vector<std::string> Usage(const CommandRecord& command);

// What `veltrane-cli COMMAND --help` prints.
std::string CommandHelp(const CommandRecord& command);
// What `veltrane-cli --help` prints.
std::string GeneralHelp();

}  // namespace veltrane::cli
