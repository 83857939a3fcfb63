// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "protocol/constants.h"

namespace veltrane {

using MacAddress = std::array<std::uint8_t, 6>;

// Offsets of the 12-byte header that starts every datagram, in both directions.
namespace header_offset {
inline constexpr std::size_t command = 0;
inline constexpr std::size_t status = 2;
inline constexpr std::size_t length = 4;
inline constexpr std::size_t mac = 6;
}  // namespace header_offset

struct RequestHeader {
  std::uint16_t command = 0;
  std::uint16_t status = 0;  // always 0 in a request
  std::uint16_t length = 0;  // payload bytes after the header
  MacAddress mac{};          // all zero for discovery
};

struct ReplyHeader {
  std::uint16_t command = 0;
  std::uint16_t status = 0;
  std::uint16_t length = 0;
  MacAddress mac{};
};

// A request as it goes out: assembled in a zero-filled buffer of MAX_DATAGRAM_SIZE bytes,
// of which the first HEADER_SIZE + length are sent.
class Request {
 public:
  static constexpr std::size_t kMaxPayload = MAX_DATAGRAM_SIZE - HEADER_SIZE;

  // `payload` must not exceed kMaxPayload.
  Request(std::uint16_t command, const MacAddress& mac, std::span<const std::uint8_t> payload = {});

  const RequestHeader& header() const { return header_; }
  std::span<const std::uint8_t> bytes() const { return {buffer_.data(), HEADER_SIZE + header_.length}; }

 private:
  RequestHeader header_;
  std::array<std::uint8_t, MAX_DATAGRAM_SIZE> buffer_{};
};

struct Reply {
  ReplyHeader header;
  std::span<const std::uint8_t> payload;  // every byte after the header
};

// Nothing for a datagram too short to hold a header.
std::optional<Reply> ReadReply(std::span<const std::uint8_t> datagram);

}  // namespace veltrane
