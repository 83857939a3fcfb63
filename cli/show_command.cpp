// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include "cli/device_details.h"
#include "inventory/device_formats.h"

namespace veltrane::cli {

ExitStatus RunShow(Session& session, const Invocation& invocation) {
  const auto queried = session.QueryDevice(invocation, Session::Listening::UntilFound);
  if (queried.device == nullptr) return queried.failure;
  const DeviceRecord* device = queried.device;

  const std::vector<DetailField> details = DeviceDetails(session.window, *device);
  session.out << (invocation.format == OutputFormat::Json ? DetailsAsJson(details)
                                                          : DetailsAsTable(details))
              << std::flush;
  return ExitStatus::Success;
}

}  // namespace veltrane::cli
