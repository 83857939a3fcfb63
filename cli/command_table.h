// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/exit_status.h"
#include "cli/invocation.h"
#include "cli/option_table.h"
#include "cli/session.h"

namespace veltrane::cli {

// The program's own options, before any command; help is also every command's.
inline constexpr std::string_view kHelpOption = "help";
inline constexpr std::string_view kVersionOption = "version";

// The arguments after a command's name that are no option.
struct Operands {
  std::string_view usage;  // as the synopsis shows them; empty for none
  std::size_t least = 0;
  std::size_t most = 0;
  bool devices = false;  // each names a device, and is not empty
  Offer offer = Offer::Nothing;
  void (*read)(std::string text, Invocation& into) = nullptr;
};

struct CommandRecord {
  std::string_view name;
  Command command;
  std::string_view summary;
  std::vector<OutputFormat> formats;  // the first is the default; none: no --format
  std::vector<Option> options;        // in the order the help shows them
  // Two switches of its options, exactly one of which is given.
  std::optional<std::pair<Option, Option>> either;
  Operands operands;
  ExitStatus (*run)(Session& session, const Invocation& invocation);

  bool Takes(Option option) const;
};

// Every command, in the order the help shows them.
const std::vector<CommandRecord>& Commands();
const CommandRecord& CommandOf(Command command);

}  // namespace veltrane::cli
