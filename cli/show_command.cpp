// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include "inventory/device_formats.h"
#include "inventory/device_rows.h"

namespace veltrane::cli {

// Queries the one device the invocation names and prints its details as JSON or as a table.
// Without the device it ends with the status QueryDevice gave, whose reason is printed already.
ExitStatus RunShow(Session& session, const Invocation& invocation) {
  const auto queried = session.QueryDevice(invocation);
  if (!queried.device) return queried.failure;

  const DeviceRow row =
      DetailedRow(session.devices, queried.index, *queried.device, session.sockets.Interfaces());
  session.out << (invocation.format == OutputFormat::Json ? DeviceAsJson(row) : DeviceAsTable(row))
              << std::flush;
  return ExitStatus::Success;
}

}  // namespace veltrane::cli
