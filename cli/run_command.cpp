// SPDX-License-Identifier: MIT
#include "cli/run_command.h"

#include <optional>

#include "cli/chosen_interfaces_socket_layer.h"
#include "cli/command_line.h"
#include "cli/command_table.h"
#include "cli/program_name.h"
#include "cli/targeted_socket_layer.h"
#include "protocol/posix_socket_layer.h"

namespace veltrane::cli {

// Turns arguments into a finished run: RunProgram supplies the real sockets, RunArguments parses,
// and RunCommand stacks the socket layers and starts the command. Each layer wraps the one below
// by reference: the system, then the chosen interfaces, then the target. They are declared before
// the session, so they outlive it. A refused choice of interfaces ends the run before a session
// exists.
ExitStatus RunCommand(const Invocation& invocation, SocketLayer& system, std::ostream& out,
                      std::ostream& errors) {
  // The interfaces are chosen below the target, so a targeted request leaves on them too.
  std::optional<ChosenInterfacesSocketLayer> chosen;
  if (!invocation.interfaces.empty()) {
    if (const auto refusal = InterfaceChoiceRefusal(invocation.interfaces, system.Interfaces())) {
      errors << ErrorLine(*refusal) << std::flush;
      return ExitStatus::BadCommandLine;
    }
    chosen.emplace(system, invocation.interfaces);
  }
  SocketLayer& onChosen = chosen ? static_cast<SocketLayer&>(*chosen) : system;
  std::optional<TargetedSocketLayer> targeted;
  if (invocation.target) targeted.emplace(onChosen, *invocation.target);
  SocketLayer& sockets = targeted ? static_cast<SocketLayer&>(*targeted) : onChosen;
  Session session(sockets, out, errors);
  return CommandOf(invocation.command).run(session, invocation);
}

ExitStatus RunArguments(const QStringList& arguments, SocketLayer& system, std::ostream& out,
                        std::ostream& errors) {
  // The result is one of three: a text to print, a refusal or an invocation. With the first two
  // handled, the last std::get cannot fail.
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  if (const auto* printout = std::get_if<Printout>(&parsed)) {
    out << printout->text << std::flush;
    return ExitStatus::Success;
  }
  if (const auto* refusal = std::get_if<Refusal>(&parsed)) {
    errors << ErrorLine(refusal->reason) << std::flush;
    return ExitStatus::BadCommandLine;
  }
  return RunCommand(std::get<Invocation>(parsed), system, out, errors);
}

int RunProgram(const QStringList& arguments, DescriptorOutput& out, std::ostream& errors) {
  PosixSocketLayer posix;
  const ExitStatus status = RunArguments(arguments, posix, out, errors);
  // Every run ends here: output that did not all go out fails it, whatever the command.
  if (out.flush() && out.error() == 0) return static_cast<int>(status);
  errors << ErrorLine(WriteError(out.error())) << std::flush;
  // Only a success is turned into a failure here. A command that had already failed keeps its own
  // status, which says more than the lost output.
  return static_cast<int>(status == ExitStatus::Success ? ExitStatus::LocalFailure : status);
}

}  // namespace veltrane::cli
