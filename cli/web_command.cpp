// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include <QProcess>

#include "inventory/web_address.h"

namespace veltrane::cli {

ExitStatus RunWeb(Session& session, const Invocation& invocation) {
  const auto found = session.FindDevice(invocation.device, invocation.listening);
  if (const auto* failure = std::get_if<ExitStatus>(&found)) return *failure;
  const std::size_t index = std::get<std::size_t>(found);
  // The window offers the page once the details query completed, from the record it filled.
  if (!session.QueryDetails(index)) return ExitStatus::DevicesFailed;

  const DeviceRecord& device = session.devices[index];
  const auto address = WebPageAddress(device);
  if (!address) {
    session.Fail(NoWebAddressMessage(device));
    return ExitStatus::DevicesFailed;
  }
  session.out << *address << '\n' << std::flush;
  // The desktop's own opener, given the address as one argument; no shell is involved.
  if (invocation.open &&
      !QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(*address)})) {
    session.Fail("cannot start xdg-open to open " + *address);
    return ExitStatus::DevicesFailed;
  }
  return ExitStatus::Success;
}

}  // namespace veltrane::cli
