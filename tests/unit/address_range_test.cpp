// SPDX-License-Identifier: MIT
// A range of IPv4 addresses as `plan` takes it: FIRST-LAST, its size and its addresses.
#include "inventory/address_range.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace veltrane {
namespace {

// Checks how FIRST-LAST text becomes a range and how that range counts its addresses. Each row
// pairs a text with the expected bounds and size, or with no first address where the text must be
// refused; the parameterised test parses the text and compares. A separate test builds a range
// directly and indexes into it.
struct RangeCase {
  const char* name;
  const char* text;
  std::optional<std::uint32_t> first;  // nothing: refused
  std::uint32_t last;
  std::uint64_t size;
  friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

class ParseAddressRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ParseAddressRangeTest, readsTwoAddressesTheFirstNotAboveTheLast) {
  const auto range = ParseAddressRange(GetParam().text);
  ASSERT_EQ(range.has_value(), GetParam().first.has_value());
  // Refused rows end here, so their zero last and size are only fillers.
  if (!range) return;
  EXPECT_EQ(range->first, *GetParam().first);
  EXPECT_EQ(range->last, GetParam().last);
  EXPECT_EQ(range->size(), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseAddressRangeTest,
    ::testing::Values(
        RangeCase{"twenty", "192.168.1.101-192.168.1.120", 0xC0A80165, 0xC0A80178, 20},
        RangeCase{"one", "10.0.0.5-10.0.0.5", 0x0A000005, 0x0A000005, 1},
        RangeCase{"acrossAnOctet", "10.0.0.250-10.0.1.4", 0x0A0000FA, 0x0A000104, 11},
        RangeCase{"everyAddress", "0.0.0.0-255.255.255.255", 0, 0xFFFFFFFF, 0x100000000},
        RangeCase{"backwards", "10.0.0.9-10.0.0.1", std::nullopt, 0, 0},
        RangeCase{"noDash", "10.0.0.1", std::nullopt, 0, 0},
        RangeCase{"twoDashes", "10.0.0.1-10.0.0.2-10.0.0.3", std::nullopt, 0, 0},
        RangeCase{"blanks", "10.0.0.1 - 10.0.0.2", std::nullopt, 0, 0},
        RangeCase{"leadingZero", "10.0.0.01-10.0.0.2", std::nullopt, 0, 0},
        RangeCase{"lastMissing", "10.0.0.1-", std::nullopt, 0, 0},
        RangeCase{"firstMissing", "-10.0.0.1", std::nullopt, 0, 0},
        RangeCase{"empty", "", std::nullopt, 0, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(AddressRange, countsItsAddressesFromTheFirst) {
  const AddressRange range{0x0A0000FE, 0x0A000101};
  EXPECT_EQ(range.at(0), 0x0A0000FEu);
  EXPECT_EQ(range.at(2), 0x0A000100u);
  EXPECT_EQ(range.at(3), 0x0A000101u);
}

}  // namespace
}  // namespace veltrane
