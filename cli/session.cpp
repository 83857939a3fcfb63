// SPDX-License-Identifier: MIT
#include "cli/session.h"

#include <unistd.h>

#include <cerrno>

#include <set>
#include <string>
#include <vector>

#include "cli/descriptor_output.h"
#include "inventory/details_fetch.h"
#include "inventory/device_formats.h"
#include "inventory/device_rows.h"
#include "inventory/display_text.h"
#include "inventory/mac_clashes.h"
#include "inventory/mac_text.h"
#include "inventory/seconds_text.h"

namespace veltrane::cli {

Session::Session(SocketLayer& socketLayer, std::ostream& output, std::ostream& errorOutput,
                 Stopping& stops)
    : sockets(socketLayer), messages(errorOutput), out(output), errors(errorOutput), stopping(stops) {}

ExitStatus Session::Refresh(const DiscoveryLimits& limits) {
  devices.ClearDevices();
  return Judge(DiscoverDevices(sockets, messages, devices, limits));
}

Session::QueriedDevice Session::QueryDevice(const Invocation& invocation) {
  const auto found = FindDevice(invocation.device, invocation.listening);
  if (const auto* failure = std::get_if<QueriedDevice>(&found)) return *failure;
  const std::size_t index = std::get<std::size_t>(found);
  auto queried = QueryDetails(index);
  if (const auto* failure = std::get_if<ExitStatus>(&queried)) return {index, std::nullopt, *failure};
  return {index, std::get<DeviceRecord>(std::move(queried))};
}

std::variant<DeviceRecord, ExitStatus> Session::QueryDetails(std::size_t index) {
  DeviceRecord record = devices[index];
  const ExitStatus status =
      Judge(FetchDetails(sockets, messages, record, devices.FirstHeardOn(index)));
  if (status != ExitStatus::Success) return status;
  return record;
}

std::variant<std::size_t, Session::QueriedDevice> Session::FindDevice(const DeviceKey& key,
                                                          std::chrono::milliseconds listening) {
  const ExitStatus listed = Refresh({listening, {}});
  if (listed != ExitStatus::Success) return QueriedDevice{0, std::nullopt, listed, Step::Discovery};
  const auto picked = PickDevice(key, listening);
  if (const auto* failure = std::get_if<ExitStatus>(&picked)) {
    return QueriedDevice{0, std::nullopt, *failure, Step::Naming};
  }
  const std::size_t index = std::get<std::size_t>(picked);
  if (const MacClash sharing = DevicesWithMac(devices, devices[index].mac); sharing.Clashes()) {
    Fail(ClashText(devices, sharing, sockets.Interfaces()) +
         "; a request by MAC reaches every one of them, so the MAC names none: nothing sent");
    return QueriedDevice{0, std::nullopt, ExitStatus::BadCommandLine, Step::Naming};
  }
  return index;
}

std::variant<std::size_t, ExitStatus> Session::PickDevice(const DeviceKey& key,
                                                          std::chrono::milliseconds listening) {
  if (key.mac) {
    if (const auto index = devices.FindDeviceByMac(*key.mac)) return *index;
    Fail("no device with the MAC address " + MacText(*key.mac) + " answered within " +
         Seconds(listening) + " s");
    return ExitStatus::DevicesFailed;
  }
  // Names are compared as they are listed, decoded and made plain.
  const std::vector<DeviceRow> rows = DeviceRows(devices, sockets.Interfaces());
  std::vector<std::size_t> named;
  std::set<MacAddress> macs;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].name != key.text) continue;
    named.push_back(i);
    macs.insert(devices[i].mac);
  }
  // A device that answered twice is listed twice, and is still one device.
  if (macs.size() == 1) return named.front();
  if (named.empty()) {
    Fail("no device named " + QuotedText(key.text) + " answered within " + Seconds(listening) + " s");
    return ExitStatus::DevicesFailed;
  }
  std::vector<DeviceRow> matches;
  for (const std::size_t i : named) matches.push_back(rows[i]);
  Fail(std::to_string(macs.size()) + " devices are named " + QuotedText(key.text) +
       "; name the one you mean by its MAC address:");
  errors << DevicesAsTable(matches) << std::flush;
  return ExitStatus::BadCommandLine;
}

ExitStatus Session::Conclude(const Ending& ending) {
  if (!ending.reason.empty()) Fail(ending.reason);
  return ending.status;
}

void Session::Fail(std::string_view reason) { messages.ShowMessage(reason); }

std::optional<ExitStatus> Session::AwaitNextRound(MonotonicTime start, std::chrono::milliseconds interval) {
  if (!out) return ExitStatus::LocalFailure;
  if (stopping.Requested()) return ExitStatus::Success;
  // `out` is the program's standard output.
  switch (stopping.Wait(std::chrono::ceil<std::chrono::milliseconds>(start + interval - sockets.Now()),
                        STDOUT_FILENO)) {
    case Waking::Elapsed: return std::nullopt;
    case Waking::Stopped: return ExitStatus::Success;
    case Waking::ReaderGone:
      // What the next write would meet.
      Fail(WriteError(EPIPE));
      return ExitStatus::LocalFailure;
  }
  return std::nullopt;
}

}  // namespace veltrane::cli
