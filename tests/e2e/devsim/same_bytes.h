// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

namespace veltrane::e2e {

// Equal sizes and bytes; otherwise names the sizes and every offset that differs, which
// says at once which field of a layout is wrong.
inline ::testing::AssertionResult SameBytes(const std::vector<std::uint8_t>& actual,
                                            const std::vector<std::uint8_t>& expected) {
  std::ostringstream differences;
  if (actual.size() != expected.size()) {
    differences << "size " << actual.size() << ", expected " << expected.size() << "; ";
  }
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    if (actual[i] != expected[i]) {
      differences << "offset " << i << ": 0x" << std::hex << int(actual[i]) << ", expected 0x"
                  << int(expected[i]) << std::dec << "; ";
    }
  }
  if (differences.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences.str();
}

// As many datagrams as expected, each the same bytes as its counterpart.
inline void ExpectSameDatagrams(const std::vector<std::vector<std::uint8_t>>& actual,
                                const std::vector<std::vector<std::uint8_t>>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_TRUE(SameBytes(actual[i], expected[i])) << "datagram " << i;
  }
}

}  // namespace veltrane::e2e
