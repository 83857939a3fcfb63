// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include <string>
#include <variant>

#include "cli/invocation.h"

namespace veltrane::cli {

// Text the command line asks for instead of a run: help or the version.
struct Printout {
  std::string text;
};

// A command line or value that cannot be used, and why.
struct Refusal {
  std::string reason;
};

using ParsedCommandLine = std::variant<Invocation, Printout, Refusal>;

// Reads the program's arguments, the program's own path first. Every value is checked here,
// before anything is sent.
ParsedCommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace veltrane::cli
