// SPDX-License-Identifier: MIT
#include "inventory/discovery.h"

#include "inventory/listed_replies.h"
#include "protocol/device_exchange.h"

namespace veltrane {

namespace {

constexpr int kListenBacklog = 5;

// Devices expect the workstation to have held TCP port 1638 open for a moment before a
// discovery; whether binding and listening succeed does not matter. False only when no
// stream socket could be made.
bool ListenOnDevicePortBriefly(SocketLayer& sockets) {
  const SocketHandle stream = sockets.OpenStreamSocket();
  if (stream == kNoSocket) return false;
  sockets.BindAndListen(stream, DEVICE_PORT, kListenBacklog);
  sockets.CloseSocket(stream);
  return true;
}

}  // namespace

ListOutcome DiscoverDevices(ToolContext& tool, const DiscoveryLimits& limits) {
  DeviceExchange exchange(tool.sockets, tool.window);
  if (!exchange.Start(kSocketVersion22)) return ListOutcome::NetworkFailed;
  if (!ListenOnDevicePortBriefly(tool.sockets)) {
    tool.window.ShowMessage("Creating Server socket failed!\n");
    exchange.Close();
    return ListOutcome::ServerSocketFailed;
  }
  exchange.AllowBroadcast();
  exchange.Send(Request(CMD_DISCOVER, MacAddress{}));
  ListedReplies replies(tool.devices);
  exchange.Collect(
      {limits.listening, kDiscoveryWait.pause, kDiscoveryGather},
      [&](DeviceExchange::Datagram datagram, InterfaceIndex interfaceIndex, std::uint32_t from) {
        replies.Take(datagram, interfaceIndex, from);
      },
      [&] { return limits.enough && limits.enough(tool.devices); });
  exchange.Close();
  return exchange.FailureReported() ? ListOutcome::NetworkFailed : ListOutcome::Listed;
}

}  // namespace veltrane
