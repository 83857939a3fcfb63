// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include "cli/device_details.h"
#include "inventory/device_formats.h"

namespace veltrane::cli {

// Queries one device and prints its details, returning the query's own failure status, with
// nothing written to the output here, when no device came back.
ExitStatus RunShow(Session& session, const Invocation& invocation) {
  const auto queried = session.QueryDevice(invocation, Session::Listening::UntilFound);
  if (queried.device == nullptr) return queried.failure;

  // The queried device's row is the one selected.
  const DeviceRow row = DetailedRow(session.window, session.devices, *session.devices.SelectedIndex(),
                                    session.tool.sockets.Interfaces());
  // Any format other than Json gets the table.
  session.out << (invocation.format == OutputFormat::Json ? DeviceAsJson(row) : DeviceAsTable(row))
              << std::flush;
  return ExitStatus::Success;
}

}  // namespace veltrane::cli
