// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "protocol/constants.h"
#include "protocol/datagram.h"
#include "protocol/message_sink.h"
#include "protocol/socket_layer.h"

namespace veltrane {

inline constexpr SocketVersion kSocketVersion11{1, 1};  // per-device operations
inline constexpr SocketVersion kSocketVersion22{2, 2};  // discovery

// A wait's poll limit and pause: a silent device costs pollLimit + 1 polls and pollLimit
// pauses, and the wait's deadline is pollLimit x pause after the send.
struct WaitLimits {
  int pollLimit = 0;
  std::chrono::milliseconds pause{0};

  constexpr std::chrono::milliseconds span() const { return pollLimit * pause; }
};

inline constexpr WaitLimits kShortWait{20, std::chrono::milliseconds(100)};   // about 2 s
inline constexpr WaitLimits kLongWait{200, std::chrono::milliseconds(100)};   // about 20 s

// How long a collection listens: until `span` after the send, pausing at most `pause` between
// empty polls. Any span will do, not only a whole number of pauses. With a `gather`, a
// receive that finds nothing left after datagrams were taken is followed by a sleep until
// `gather` after the wake-up that began taking them, not by a pause: the rest of a burst
// then comes in a batch, where a pause would end at each datagram. Only an empty receive
// after that sleep pauses.
struct Listening {
  std::chrono::milliseconds span{0};
  std::chrono::milliseconds pause{0};
  std::chrono::milliseconds gather{0};
};

// What ends a per-device wait: a reply to `command` from the device `mac`, at least
// `minimumLength` bytes long (everything the operation reads from it), and where `from` is
// not 0, sent from that address (host byte order): several devices may answer with one MAC.
struct AwaitedReply {
  std::uint16_t command = 0;
  MacAddress mac{};
  std::size_t minimumLength = HEADER_SIZE;
  std::uint32_t from = 0;

  bool MatchedBy(std::span<const std::uint8_t> datagram) const;
};

// One operation's conversation with the devices: one start-up of the socket layer and one
// non-blocking broadcast UDP socket, every request sent to 255.255.255.255:1638. Failures are
// reported through the message sink with the texts the users know. Closed on destruction if
// the operation has not closed it itself.
class DeviceExchange {
 public:
  using Datagram = std::span<const std::uint8_t>;

  DeviceExchange(SocketLayer& sockets, MessageSink& messages);
  ~DeviceExchange();
  DeviceExchange(const DeviceExchange&) = delete;
  DeviceExchange& operator=(const DeviceExchange&) = delete;

  // Start() then AllowBroadcast(); false when it failed (the message has been shown).
  bool Open(SocketVersion version);
  // Starts the socket layer and makes the non-blocking socket. Discovery runs a step of its
  // own between this and AllowBroadcast().
  bool Start(SocketVersion version);
  // Allows broadcasts (a refusal is reported and the exchange goes on) and aims every
  // request at the broadcast address.
  void AllowBroadcast();

  // Sends once, through the interface `interfaceIndex` while it is there and takes the
  // datagram, otherwise (and with kNoInterface) on every interface that carries broadcasts.
  // A failure is not reported and shows as a time-out of the wait that follows; false when
  // the request went out nowhere.
  bool Send(const Request& request, InterfaceIndex interfaceIndex = kNoInterface);
  // One receive. A datagram over MAX_DATAGRAM_SIZE is found but dropped: no datagram is
  // yielded for it. The bytes stay valid until the next receive.
  struct Polled {
    bool found = false;
    std::optional<Datagram> datagram;
    InterfaceIndex interfaceIndex = kNoInterface;  // the one it came in for
    std::uint32_t from = 0;                        // its sender, as Received tells it
  };
  Polled Poll();
  // Waits for the awaited reply until `limits` after the last send, on whichever interface
  // it comes; other datagrams are passed over. Nothing means a time-out.
  std::optional<Datagram> Await(const AwaitedReply& awaited, WaitLimits limits);
  // Hands every datagram, with the interface it came in for and its sender's address, to
  // `handle` until `listening.span` after the last send, or as soon as `enough` says so after
  // a datagram was handled.
  using Handler = std::function<void(Datagram, InterfaceIndex interfaceIndex, std::uint32_t from)>;
  void Collect(Listening listening, const Handler& handle, const std::function<bool()>& enough);

  // Closes the socket and releases the socket layer, each if held; reports a failed release.
  void Close();
  // Whether the exchange has reported a failure, one it went on after included.
  bool FailureReported() const { return failureReported_; }

 private:
  // Polls until `take` accepts a datagram (true) or the deadline passes (false).
  bool PollUntil(Listening listening, const std::function<bool(const Polled&)>& take);
  bool InterfacePresent(InterfaceIndex interfaceIndex);
  void Report(const std::string& message);

  SocketLayer& sockets_;
  MessageSink& messages_;
  bool started_ = false;
  bool failureReported_ = false;
  SocketHandle socket_ = kNoSocket;
  Ipv4Endpoint destination_{};
  MonotonicTime sentAt_{};
  std::array<std::uint8_t, MAX_DATAGRAM_SIZE> receiveBuffer_{};
};

}  // namespace veltrane
