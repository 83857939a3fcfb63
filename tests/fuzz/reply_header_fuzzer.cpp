// SPDX-License-Identifier: MIT
// The header every reply starts with, and the waits' test of whether a datagram is the
// awaited reply.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "protocol/datagram.h"
#include "protocol/device_exchange.h"
#include "tests/fuzz/fuzz_checks.h"

namespace {

using veltrane::fuzz::kDeviceMac;
using veltrane::fuzz::Require;
using veltrane::fuzz::U16At;

// The replies the operations wait for; the last asks for less than a header.
constexpr veltrane::AwaitedReply kAwaited[] = {
    {16, kDeviceMac, 116}, {18, kDeviceMac, 88}, {19, kDeviceMac, 12}, {16, kDeviceMac, 0}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> datagram(data, size);
  const auto reply = veltrane::ReadReply(datagram);
  Require(reply.has_value() == (size >= 12));
  if (reply) {
    Require(reply->header.command == U16At(datagram, 0));
    Require(reply->header.status == U16At(datagram, 2));
    Require(reply->header.length == U16At(datagram, 4));
    Require(std::equal(reply->header.mac.begin(), reply->header.mac.end(), data + 6));
    Require(reply->payload.data() == data + 12 && reply->payload.size() == size - 12);
  }
  for (const veltrane::AwaitedReply& awaited : kAwaited) {
    const bool expected = size >= std::max<std::size_t>(awaited.minimumLength, 12) &&
                          U16At(datagram, 0) == awaited.command &&
                          std::equal(awaited.mac.begin(), awaited.mac.end(), data + 6);
    Require(awaited.MatchedBy(datagram) == expected);
  }
  return 0;
}
