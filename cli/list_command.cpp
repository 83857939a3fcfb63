// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include <array>
#include <string>
#include <vector>

#include "inventory/device_table.h"

namespace veltrane::cli {

namespace {

using Formatter = std::string (*)(const std::vector<DeviceRow>&);

// Indexed by OutputFormat; the window's "Save list as…" writes the same.
constexpr std::array<Formatter, 3> kListFormatters{DevicesAsTable, DevicesAsCsv, DevicesAsJson};

}  // namespace

ExitStatus RunList(Session& session, const Invocation& invocation) {
  DiscoveryLimits limits{invocation.listening, {}};
  if (invocation.expect) {
    limits.enough = [expected = *invocation.expect](const DeviceList& found) {
      return found.size() >= expected;
    };
  }
  const bool discovered = session.Refresh(limits);
  const std::vector<DeviceRow> rows = DeviceRows(session.devices, session.tool.sockets.Interfaces());
  session.out << kListFormatters[static_cast<std::size_t>(invocation.format)](rows) << std::flush;
  if (!discovered) return ExitStatus::DevicesFailed;
  if (invocation.expect && rows.size() < *invocation.expect) {
    session.Fail(std::to_string(rows.size()) + " of the " + std::to_string(*invocation.expect) +
                 " devices expected answered");
    return ExitStatus::DevicesFailed;
  }
  return ExitStatus::Success;
}

}  // namespace veltrane::cli
