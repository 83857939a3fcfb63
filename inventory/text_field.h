// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace veltrane {

// A device text: N single-byte characters copied exactly as received, then a terminator byte
// that nothing can write, so the field always ends in zero.
template <std::size_t N>
class TextField {
 public:
  static constexpr std::size_t kWidth = N;

  void CopyFrom(std::span<const std::uint8_t, N> source) {
    std::memcpy(chars_.data(), source.data(), N);
  }

  // All N + 1 bytes, the terminator included.
  std::span<const char, N + 1> bytes() const { return chars_; }
  // The characters before the first zero.
  std::string_view text() const { return chars_.data(); }

  friend bool operator==(const TextField&, const TextField&) = default;

 private:
  std::array<char, N + 1> chars_{};
};

}  // namespace veltrane
