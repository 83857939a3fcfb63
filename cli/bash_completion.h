// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace veltrane::cli {

// The bash completion script of veltrane-cli, made from the command and option tables: the
// commands, each command's options, and what each option's value and each command's operand
// can be. Devices are never completed: finding them would broadcast on the network.
std::string BashCompletion();

}  // namespace veltrane::cli
