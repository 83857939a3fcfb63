// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include <ostream>

#include "cli/descriptor_output.h"
#include "cli/exit_status.h"
#include "cli/invocation.h"
#include "protocol/socket_layer.h"

namespace veltrane::cli {

// Runs one command over `system`, the system's sockets, kept to the interfaces the invocation
// names and aimed at its target: results to `out`, the operations' messages and every failure
// to `errors`. An interface named that is not there or is down ends it before anything is sent.
ExitStatus RunCommand(const Invocation& invocation, SocketLayer& system, std::ostream& out,
                      std::ostream& errors);

// Reads the command line (the program's path first) and runs the command it names over
// `system`; a printout (help, the version) or the refusal of a bad command line instead where
// it asks for one.
ExitStatus RunArguments(const QStringList& arguments, SocketLayer& system, std::ostream& out,
                        std::ostream& errors);

// The whole program: RunArguments on the real sockets. Yields the exit status; a failure
// to write `out` is said as "write error: REASON" and fails a run that succeeded otherwise.
int RunProgram(const QStringList& arguments, DescriptorOutput& out, std::ostream& errors);

}  // namespace veltrane::cli
