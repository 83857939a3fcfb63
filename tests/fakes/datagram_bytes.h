// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace veltrane::fakes {

using Bytes = std::vector<std::uint8_t>;

// Writes a test datagram byte by byte at offsets the test names itself, so expectations
// never come from the code under test.
class DatagramBytes {
 public:
  explicit DatagramBytes(std::size_t size) : bytes_(size, 0) {}

  DatagramBytes& At(std::size_t offset, std::initializer_list<std::uint8_t> values) {
    for (std::uint8_t v : values) bytes_.at(offset++) = v;
    return *this;
  }
  DatagramBytes& At(std::size_t offset, std::string_view text) {
    for (char c : text) bytes_.at(offset++) = static_cast<std::uint8_t>(c);
    return *this;
  }
  operator std::vector<std::uint8_t>() const { return bytes_; }
  operator std::span<const std::uint8_t>() const { return bytes_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace veltrane::fakes
