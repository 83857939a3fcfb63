// SPDX-License-Identifier: MIT
#include "bench/raw_exchanges.h"

#include <set>

#include "inventory/network_settings_payload.h"
#include "protocol/device_exchange.h"

namespace {

using namespace std::chrono;
using Clock = steady_clock;

// The limit holds for each awaited reply, not for a whole exchange: a details query whose first
// reply comes just in time and whose second never comes takes about 4 s to return nothing.
constexpr milliseconds kReplyTimeout{2000};

double Millis(Clock::duration d) { return duration<double, std::milli>(d).count(); }

}  // namespace

std::vector<veltrane::MacAddress> DiscoverMacs(RawSocket& raw, std::size_t expected) {
  // A set, so a device that answers twice counts once towards `expected`, and the addresses come
  // back sorted.
  std::set<veltrane::MacAddress> macs;
  raw.SendBroadcast(veltrane::Request(veltrane::CMD_DISCOVER, {}).bytes());
  // At most 20 waits of 100 ms. The count is checked after each drain, so the last reply expected
  // ends the loop with no further wait, and so does the first wait that reports nothing to read.
  for (int wait = 0; wait < 20 && macs.size() < expected && raw.WaitReadable(milliseconds(100)); ++wait) {
    raw.Drain([&](std::span<const std::uint8_t> datagram) {
      if (const auto reply = veltrane::ReadReply(datagram)) macs.insert(reply->header.mac);
    });
  }
  return {macs.begin(), macs.end()};
}

std::optional<double> RawDetailsRoundTrips(RawSocket& raw, const veltrane::MacAddress& mac) {
  const auto start = Clock::now();
  for (const std::uint16_t command : {veltrane::CMD_GET_SYSTEM_INFO, veltrane::CMD_GET_NETWORK_INFO}) {
    raw.SendBroadcast(veltrane::Request(command, mac).bytes());
    if (!raw.AwaitReply(command, mac, kReplyTimeout)) return std::nullopt;
  }
  return Millis(Clock::now() - start);
}

std::optional<double> RawUpdateRoundTrip(RawSocket& raw, const veltrane::MacAddress& mac) {
  namespace payload = veltrane::network_settings_payload;
  std::vector<std::uint8_t> network;
  raw.SendBroadcast(veltrane::Request(veltrane::CMD_GET_NETWORK_INFO, mac).bytes());
  // The size is checked before the span below is made: a reply shorter than header and settings
  // together would have it read past the end of `network`.
  if (!raw.AwaitReply(veltrane::CMD_GET_NETWORK_INFO, mac, kReplyTimeout, &network) ||
      network.size() < veltrane::HEADER_SIZE + payload::kSize) {
    return std::nullopt;
  }
  // The reply carries the update's layout after its header.
  const std::span<const std::uint8_t> settings(network.data() + veltrane::HEADER_SIZE, payload::kSize);
  // `settings` is a view into `network`, which must stay unchanged until the request is built from
  // it.
  const auto start = Clock::now();
  raw.SendBroadcast(veltrane::Request(veltrane::CMD_SET_NETWORK_INFO, mac, settings).bytes());
  if (!raw.AwaitReply(veltrane::CMD_SET_NETWORK_INFO, mac, kReplyTimeout)) return std::nullopt;
  return Millis(Clock::now() - start);
}
