// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace devsim {

// The 12-byte header at the start of every datagram, both ways. Numbers are little-endian.
inline constexpr std::size_t kHeaderSize = 12;
inline constexpr std::size_t kCommandOffset = 0;
inline constexpr std::size_t kStatusOffset = 2;
inline constexpr std::size_t kLengthOffset = 4;
inline constexpr std::size_t kMacOffset = 6;

inline std::uint16_t GetU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline void PutU16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace devsim
