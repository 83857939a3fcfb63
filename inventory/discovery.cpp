// SPDX-License-Identifier: MIT
#include "inventory/discovery.h"

#include "inventory/discovery_reply.h"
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

// One discovery: the request broadcast, and every datagram heard for `listening` handed to
// `take`, until `enough`.
ListOutcome Discover(SocketLayer& sockets, MessageSink& messages, std::chrono::milliseconds listening,
                     const DeviceExchange::Handler& take, const std::function<bool()>& enough) {
  DeviceExchange exchange(sockets, messages);
  if (!exchange.Start(kSocketVersion22)) return ListOutcome::NetworkFailed;
  if (!ListenOnDevicePortBriefly(sockets)) {
    messages.ShowMessage("Creating Server socket failed!\n");
    exchange.Close();
    return ListOutcome::ServerSocketFailed;
  }
  exchange.AllowBroadcast();
  // The collection runs its whole time also when the request went out nowhere, as a wait
  // does after a failed send.
  const bool sent = exchange.Send(Request(CMD_DISCOVER, MacAddress{}));
  exchange.Collect({listening, kDiscoveryWait.pause, kDiscoveryGather}, take, enough);
  exchange.Close();
  if (exchange.FailureReported()) return ListOutcome::NetworkFailed;
  return sent ? ListOutcome::Listed : ListOutcome::NotSent;
}

}  // namespace

DiscoveryLimits UntilHeard(const MacAddress& mac, std::chrono::milliseconds listening) {
  return {listening, [mac](const DeviceList& found) {
            return found.size() > 0 && found[found.size() - 1].mac == mac;
          }};
}

ListOutcome DiscoverDevices(SocketLayer& sockets, MessageSink& messages, DeviceList& devices,
                            const DiscoveryLimits& limits) {
  ListedReplies replies(devices);
  return Discover(
      sockets, messages, limits.listening,
      [&](DeviceExchange::Datagram datagram, InterfaceIndex interfaceIndex, std::uint32_t from) {
        replies.Take(datagram, interfaceIndex, from);
      },
      [&] { return limits.enough && limits.enough(devices); });
}

ListOutcome DiscoverReplies(SocketLayer& sockets, MessageSink& messages, std::chrono::milliseconds listening,
                            const ReplyHandler& heard) {
  return Discover(
      sockets, messages, listening,
      [&](DeviceExchange::Datagram datagram, InterfaceIndex interfaceIndex, std::uint32_t from) {
        if (const auto record = ReadDiscoveryReply(datagram)) heard(*record, interfaceIndex, from);
      },
      [] { return false; });
}

}  // namespace veltrane
