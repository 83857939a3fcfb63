// SPDX-License-Identifier: MIT
#include "inventory/details_fetch.h"

#include "inventory/details_replies.h"
#include "protocol/device_exchange.h"

namespace veltrane {

namespace {

// Sends one request over the exchange, through `via`, and stores that device's reply to it.
template <typename Layout>
bool Fetch(DeviceExchange& exchange, DeviceRecord& record, InterfaceIndex via, std::uint32_t from,
           std::uint16_t command, const Layout& reply) {
  exchange.Send(Request(command, record.mac), via);
  const auto datagram = exchange.Await({command, record.mac, reply.length(), from}, kShortWait);
  if (datagram) reply.CopyInto(*datagram, record);
  return datagram.has_value();
}

}  // namespace

DetailsOutcome FetchDetails(SocketLayer& sockets, MessageSink& messages, DeviceRecord& record,
                            InterfaceIndex via, const std::function<void()>& whileOpen,
                            std::uint32_t from) {
  DeviceExchange exchange(sockets, messages);
  if (!exchange.Open(kSocketVersion11)) return DetailsOutcome::NetworkFailed;

  const char* timeOut =
      !Fetch(exchange, record, via, from, CMD_GET_SYSTEM_INFO, kSystemInfoReply) ? "Time out:get system info!"
      : !Fetch(exchange, record, via, from, CMD_GET_NETWORK_INFO, kNetworkInfoReply)
          ? "Time out:get network info!"
          : nullptr;
  if (timeOut != nullptr) {
    messages.ShowMessage(timeOut);
    exchange.Close();
    return DetailsOutcome::TimedOut;
  }
  if (whileOpen) whileOpen();
  exchange.Close();
  return exchange.FailureReported() ? DetailsOutcome::NetworkFailed : DetailsOutcome::Shown;
}

}  // namespace veltrane
