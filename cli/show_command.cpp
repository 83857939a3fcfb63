// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include "cli/device_details.h"

namespace veltrane::cli {

ExitStatus RunShow(Session& session, const Invocation& invocation) {
  const auto found = session.QueryDevice(invocation.device, invocation.listening,
                                         Session::Listening::UntilFound);
  if (const auto* failure = std::get_if<ExitStatus>(&found)) return *failure;
  const std::size_t index = std::get<std::size_t>(found);

  const std::vector<DetailField> details = DeviceDetails(session.window, session.devices[index]);
  session.out << (invocation.format == OutputFormat::Json ? DetailsAsJson(details)
                                                          : DetailsAsTable(details))
              << std::flush;
  return ExitStatus::Success;
}

}  // namespace veltrane::cli
