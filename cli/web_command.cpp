// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include "cli/desktop_opener.h"
#include "inventory/web_address.h"

namespace veltrane::cli {

ExitStatus RunWeb(Session& session, const Invocation& invocation) {
  // The window offers the page once the details query completed, from the record it filled.
  const auto queried = session.QueryDevice(invocation);
  if (!queried.device) return queried.failure;
  const DeviceRecord* device = &*queried.device;

  const auto address = WebPageAddress(*device);
  if (!address) {
    session.Fail(NoWebAddressMessage(*device));
    return ExitStatus::DevicesFailed;
  }
  session.out << *address << '\n' << std::flush;
  if (!invocation.open) return ExitStatus::Success;
  if (const auto failure = OpenOnDesktop(*address)) {
    // The address in the message too, for the user to copy into a browser.
    session.Fail("cannot open " + *address + ": " + *failure + "; open the address in a browser");
    return ExitStatus::LocalFailure;
  }
  return ExitStatus::Success;
}

}  // namespace veltrane::cli
