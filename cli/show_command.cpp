// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include "cli/device_details.h"
#include "inventory/device_formats.h"

namespace veltrane::cli {

ExitStatus RunShow(Session& session, const Invocation& invocation) {
  const auto found = session.FindDevice(invocation.device, invocation.listening,
                                        Session::Listening::UntilFound);
  if (const auto* failure = std::get_if<ExitStatus>(&found)) return *failure;
  const std::size_t index = std::get<std::size_t>(found);
  if (!session.QueryDetails(index)) return ExitStatus::DevicesFailed;

  const DeviceRow row =
      DetailedRow(session.window, session.devices, index, session.tool.sockets.Interfaces());
  session.out << (invocation.format == OutputFormat::Json ? DeviceAsJson(row) : DeviceAsTable(row))
              << std::flush;
  return ExitStatus::Success;
}

}  // namespace veltrane::cli
