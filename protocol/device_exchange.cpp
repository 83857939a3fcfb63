// SPDX-License-Identifier: MIT
#include "protocol/device_exchange.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

namespace {

constexpr std::string_view kNetworkFailed = "Network communication failed with error %d\n";
constexpr std::string_view kReleaseFailed = "WSACleanup failed with error %d\n";

std::string WithErrorNumber(std::string_view format, int number) {
  std::string text(format);
  text.replace(text.find("%d"), 2, std::to_string(number));
  return text;
}

}  // namespace

bool AwaitedReply::MatchedBy(std::span<const std::uint8_t> datagram) const {
  if (datagram.size() < std::max(minimumLength, HEADER_SIZE)) return false;
  const auto reply = ReadReply(datagram);
  return reply->header.command == command && reply->header.mac == mac;
}

DeviceExchange::DeviceExchange(SocketLayer& sockets, MessageSink& messages)
    : sockets_(sockets), messages_(messages) {}

DeviceExchange::~DeviceExchange() { Close(); }

bool DeviceExchange::Open(SocketVersion version) {
  if (!Start(version)) return false;
  AllowBroadcast();
  return true;
}

bool DeviceExchange::Start(SocketVersion version) {
  if (const int error = sockets_.Startup(version); error != 0) {
    Report(WithErrorNumber(kNetworkFailed, error));
    return false;
  }
  started_ = true;
  socket_ = sockets_.OpenDatagramSocket();
  if (socket_ == kNoSocket) {
    Report(WithErrorNumber(kNetworkFailed, 0));
    Close();
    return false;
  }
  sockets_.SetNonBlocking(socket_);
  return true;
}

void DeviceExchange::AllowBroadcast() {
  if (!sockets_.SetBroadcast(socket_)) Report(WithErrorNumber(kNetworkFailed, -1));
  destination_ = {BROADCAST_ADDRESS, DEVICE_PORT};
}

bool DeviceExchange::Send(const Request& request, InterfaceIndex interfaceIndex) {
  // One network reached over several links would get a broadcast once per link. A request
  // for one device goes out once, on the link it was heard on; on every link only when that
  // one is gone or refuses the datagram (which then did not go out). Whether it is there the
  // interfaces of the latest send on every link tell, the discovery's, without a lookup per
  // request: a link gone since refuses the datagram, and the send on every link that follows
  // looks the interfaces up again.
  const bool sentThere = interfaceIndex != kNoInterface && InterfacePresent(interfaceIndex) &&
                         sockets_.SendTo(socket_, request.bytes(), destination_, interfaceIndex);
  const bool sent = sentThere || sockets_.SendTo(socket_, request.bytes(), destination_, kNoInterface);
  sentAt_ = sockets_.Now();
  return sent;
}

bool DeviceExchange::InterfacePresent(InterfaceIndex interfaceIndex) {
  const std::vector<LocalInterface>& interfaces = sockets_.InterfacesSentFrom();
  return std::any_of(interfaces.begin(), interfaces.end(),
                     [&](const LocalInterface& i) { return i.index == interfaceIndex; });
}

DeviceExchange::Polled DeviceExchange::Poll() {
  const auto received = sockets_.Receive(socket_, receiveBuffer_);
  if (!received) return {};
  if (received->length > receiveBuffer_.size()) return {.found = true, .datagram = std::nullopt};
  return {.found = true,
          .datagram = Datagram(receiveBuffer_.data(), received->length),
          .interfaceIndex = received->interfaceIndex,
          .from = received->from};
}

std::optional<DeviceExchange::Datagram> DeviceExchange::Await(const AwaitedReply& awaited,
                                                              WaitLimits limits) {
  std::optional<Datagram> reply;
  PollUntil({limits.span(), limits.pause}, [&](const Polled& polled) {
    if ((awaited.from == 0 || polled.from == awaited.from) && awaited.MatchedBy(*polled.datagram)) {
      reply = polled.datagram;
    }
    return reply.has_value();
  });
  return reply;
}

void DeviceExchange::Collect(Listening listening, const Handler& handle,
                             const std::function<bool()>& enough) {
  PollUntil(listening, [&](const Polled& polled) {
    handle(*polled.datagram, polled.interfaceIndex, polled.from);
    return enough();
  });
}

bool DeviceExchange::PollUntil(Listening listening,
                               const std::function<bool(const Polled&)>& take) {
  const MonotonicTime deadline = sentAt_ + listening.span;
  // Each round either takes a datagram from the queue or waits; the deadline is checked
  // after every round, so neither silence nor a flood can hold the wait past it.
  bool tookSinceWait = false;
  MonotonicTime wokeAt = sockets_.Now();
  for (;;) {
    const Polled polled = Poll();
    if (polled.datagram && take(polled)) return true;
    const MonotonicTime now = sockets_.Now();
    if (now >= deadline) return false;
    // Only an empty receive waits. Behind a datagram, one dropped for its size included,
    // more may be queued already, and a pause that watches the socket would not see them.
    if (polled.found) {
      tookSinceWait = true;
      continue;
    }
    if (tookSinceWait && listening.gather.count() > 0) {
      // The gather counts from the wake-up: what handling the batch took is part of it.
      const auto rest = std::chrono::ceil<std::chrono::microseconds>(wokeAt + listening.gather - now);
      const auto left = std::chrono::ceil<std::chrono::microseconds>(deadline - now);
      if (rest.count() > 0) sockets_.Sleep(std::min(rest, left));
    } else {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
      sockets_.Pause(socket_, std::min(listening.pause, left));
    }
    tookSinceWait = false;
    wokeAt = sockets_.Now();
  }
}

void DeviceExchange::Report(const std::string& message) {
  failureReported_ = true;
  messages_.ShowMessage(message);
}

void DeviceExchange::Close() {
  if (socket_ != kNoSocket) {
    sockets_.CloseSocket(socket_);
    socket_ = kNoSocket;
  }
  if (started_) {
    started_ = false;
    if (!sockets_.Cleanup()) Report(WithErrorNumber(kReleaseFailed, sockets_.LastError()));
  }
}

}  // namespace veltrane
