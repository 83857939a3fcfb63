// SPDX-License-Identifier: MIT
#include "cli/run_command.h"

#include <array>
#include <optional>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/program_name.h"
#include "cli/targeted_socket_layer.h"
#include "protocol/posix_socket_layer.h"

namespace veltrane::cli {

namespace {

// Indexed by Command.
constexpr std::array<ExitStatus (*)(Session&, const Invocation&), 4> kCommands{RunList, RunShow,
                                                                              RunSet, RunWeb};

}  // namespace

ExitStatus RunCommand(const Invocation& invocation, SocketLayer& sockets, std::ostream& out,
                      std::ostream& errors) {
  Session session(sockets, out, errors, invocation.settings.force);
  return kCommands[static_cast<std::size_t>(invocation.command)](session, invocation);
}

int RunProgram(const QStringList& arguments, std::ostream& out, std::ostream& errors) {
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  if (const auto* printout = std::get_if<Printout>(&parsed)) {
    out << printout->text << std::flush;
    return static_cast<int>(ExitStatus::Success);
  }
  if (const auto* refusal = std::get_if<Refusal>(&parsed)) {
    errors << kProgramName << ": " << refusal->reason << '\n' << std::flush;
    return static_cast<int>(ExitStatus::BadCommandLine);
  }
  const Invocation& invocation = std::get<Invocation>(parsed);
  PosixSocketLayer posix;
  std::optional<TargetedSocketLayer> targeted;
  if (invocation.target) targeted.emplace(posix, *invocation.target);
  SocketLayer& sockets = targeted ? static_cast<SocketLayer&>(*targeted) : posix;
  return static_cast<int>(RunCommand(invocation, sockets, out, errors));
}

}  // namespace veltrane::cli
