// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include <array>
#include <chrono>
#include <ostream>
#include <set>
#include <string>

#include "inventory/device_formats.h"
#include "inventory/device_metrics.h"
#include "inventory/no_device_notice.h"

namespace veltrane::cli {

namespace {

using ListWriter = void (*)(std::ostream&, const RowSource&);

// Indexed by OutputFormat; the window's "Save list as…" writes the same.
constexpr std::array<ListWriter, 3> kListWriters{WriteDevicesAsTable, WriteDevicesAsCsv, WriteDevicesAsJson};

// The devices that answered, each MAC address once: a device that answers twice is listed
// twice but is one device. Counts as the list grows, looking at each record once.
class AnsweredDevices {
 public:
  std::size_t Count(const DeviceList& found) {
    for (; examined_ < found.size(); ++examined_) macs_.insert(found[examined_].mac);
    return macs_.size();
  }

 private:
  std::set<MacAddress> macs_;
  std::size_t examined_ = 0;
};

}  // namespace

ExitStatus RunList(Session& session, const Invocation& invocation) {
  DiscoveryLimits limits{invocation.listening, {}};
  AnsweredDevices answered;
  if (invocation.expect) {
    limits.enough = [&answered, expected = *invocation.expect](const DeviceList& found) {
      return answered.Count(found) >= expected;
    };
  }
  const MonotonicTime start = session.tool.sockets.Now();
  const ExitStatus discovered = session.Refresh(limits);
  const auto listened =
      std::chrono::duration_cast<std::chrono::milliseconds>(session.tool.sockets.Now() - start);
  // Each row is made as it is written: a long list is never held as rows or text whole.
  const RowSource rows = RowsOf(session.devices, session.tool.sockets.Interfaces());
  if (invocation.format == OutputFormat::OpenMetrics) {
    WriteDevicesAsMetrics(session.out, rows, listened);
  } else {
    kListWriters[static_cast<std::size_t>(invocation.format)](session.out, rows);
  }
  session.out << std::flush;
  if (discovered != ExitStatus::Success) return discovered;
  // The same diagnosis as the window's empty list: who was asked, and the usual cause.
  if (session.devices.size() == 0) {
    session.errors << (invocation.target
                           ? NoDeviceNotice(*invocation.target, invocation.listening)
                           : NoDeviceNotice(AskedInterfaceNames(session.tool.sockets.Interfaces()),
                                            invocation.listening))
                   << '\n' << std::flush;
  }
  if (invocation.expect && answered.Count(session.devices) < *invocation.expect) {
    session.Fail(std::to_string(answered.Count(session.devices)) + " of the " +
                 std::to_string(*invocation.expect) + " devices expected answered");
    return ExitStatus::DevicesFailed;
  }
  return ExitStatus::Success;
}

}  // namespace veltrane::cli
