// SPDX-License-Identifier: MIT
#include "protocol/datagram.h"

#include <algorithm>
#include <cassert>

#include "protocol/byte_order.h"

namespace veltrane {

// Writes requests into wire bytes and reads replies back, both through the offsets in
// header_offset. A request owns its buffer, but a reply's payload only views the datagram it was
// read from, so those bytes must stay in place while the payload is used.
Request::Request(std::uint16_t command, const MacAddress& mac,
                 std::span<const std::uint8_t> payload)
    : header_{command, 0, static_cast<std::uint16_t>(payload.size()), mac} {
  assert(payload.size() <= kMaxPayload);
  const std::span<std::uint8_t> out{buffer_};
  WriteU16Le(out, header_offset::command, header_.command);
  WriteU16Le(out, header_offset::status, header_.status);
  WriteU16Le(out, header_offset::length, header_.length);
  std::copy(mac.begin(), mac.end(), out.begin() + header_offset::mac);
  // A 4-byte payload fills bytes 12 to 15, and bytes() then covers 16.
  std::copy(payload.begin(), payload.end(), out.begin() + HEADER_SIZE);
}

std::optional<Reply> ReadReply(std::span<const std::uint8_t> datagram) {
  // Keeps the fixed-offset reads below in bounds; exactly 12 bytes pass and give an empty payload.
  if (datagram.size() < HEADER_SIZE) return std::nullopt;
  Reply reply;
  reply.header.command = ReadU16Le(datagram, header_offset::command);
  reply.header.status = ReadU16Le(datagram, header_offset::status);
  reply.header.length = ReadU16Le(datagram, header_offset::length);
  std::copy_n(datagram.begin() + header_offset::mac, reply.header.mac.size(),
              reply.header.mac.begin());
  reply.payload = datagram.subspan(HEADER_SIZE);
  return reply;
}

}  // namespace veltrane
