// SPDX-License-Identifier: MIT
#include "cli/session.h"

#include <set>
#include <string>
#include <vector>

#include "cli/program_name.h"
#include "inventory/details_query.h"
#include "inventory/device_formats.h"
#include "inventory/device_rows.h"
#include "inventory/display_text.h"
#include "inventory/mac_text.h"
#include "inventory/refresh_list.h"
#include "inventory/seconds_text.h"

namespace veltrane::cli {

DiscoveryLimits UntilHeard(const MacAddress& mac, std::chrono::milliseconds listening) {
  return {listening, [mac](const DeviceList& found) {
            return found.size() > 0 && found[found.size() - 1].mac == mac;
          }};
}

Session::Session(SocketLayer& sockets, std::ostream& output, std::ostream& errorOutput,
                 bool force)
    : window(errorOutput, force), devices(window), tool{sockets, window, devices}, out(output),
      errors(errorOutput) {}

ExitStatus Session::Refresh(const DiscoveryLimits& limits) {
  return Judge(RefreshList(tool, limits));
}

Session::QueriedDevice Session::QueryDevice(const Invocation& invocation, Listening until) {
  const auto found = FindDevice(invocation.device, invocation.listening, until);
  if (const auto* failure = std::get_if<QueriedDevice>(&found)) return *failure;
  const std::size_t index = std::get<std::size_t>(found);
  const ExitStatus queried = QueryDetails(index);
  if (queried != ExitStatus::Success) return {nullptr, queried};
  return {&devices[index], ExitStatus::Success};
}

ExitStatus Session::QueryDetails(std::size_t index) {
  window.SelectDeviceRow(static_cast<int>(index));
  // A time-out rediscovers the list.
  return Judge(QueryDeviceDetails(tool));
}

std::variant<std::size_t, Session::QueriedDevice> Session::FindDevice(const DeviceKey& key,
                                                          std::chrono::milliseconds listening,
                                                          Listening until) {
  const ExitStatus listed = Refresh(key.mac && until == Listening::UntilFound
                                        ? UntilHeard(*key.mac, listening)
                                        : DiscoveryLimits{listening, {}});
  if (listed != ExitStatus::Success) return QueriedDevice{nullptr, listed, Step::Discovery};
  const auto picked = PickDevice(key, listening);
  if (const auto* failure = std::get_if<ExitStatus>(&picked)) {
    return QueriedDevice{nullptr, *failure, Step::Naming};
  }
  return std::get<std::size_t>(picked);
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
  const std::vector<DeviceRow> rows = DeviceRows(devices, tool.sockets.Interfaces());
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

void Session::Fail(std::string_view reason) { window.ShowMessage(reason); }

}  // namespace veltrane::cli
