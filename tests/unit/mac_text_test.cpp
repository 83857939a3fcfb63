// SPDX-License-Identifier: MIT
#include "inventory/mac_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace veltrane {
namespace {

struct MacTextCase {
  const char* name;
  MacAddress mac;
  const char* text;
  friend void PrintTo(const MacTextCase& c, std::ostream* os) { *os << c.name; }
};

class MacTextTest : public ::testing::TestWithParam<MacTextCase> {};

// Lower case with colons is also one of the forms ParseMac accepts below, so a written address can
// be read back.
TEST_P(MacTextTest, writesLowerCaseOctetsFirstOctetFirst) {
  EXPECT_EQ(MacText(GetParam().mac), GetParam().text);
}

// Between them the cases put every hexadecimal digit in both places of an octet.
INSTANTIATE_TEST_SUITE_P(
    Table, MacTextTest,
    ::testing::Values(
        MacTextCase{"allZero", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "00:00:00:00:00:00"},
        MacTextCase{"allOnes", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "ff:ff:ff:ff:ff:ff"},
        MacTextCase{"ascendingDigits", {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}, "01:23:45:67:89:ab"},
        MacTextCase{"descendingDigits", {0xCD, 0xEF, 0x10, 0x32, 0x54, 0x76}, "cd:ef:10:32:54:76"},
        MacTextCase{"highDigitsFirst", {0x98, 0xBA, 0xDC, 0xFE, 0x0A, 0xE0}, "98:ba:dc:fe:0a:e0"},
        MacTextCase{"highOctets", {0xCD, 0xEF, 0xFF, 0x10, 0x0A, 0xF0}, "cd:ef:ff:10:0a:f0"}),
    [](const auto& test) { return test.param.name; });

struct MacCase {
  const char* name;
  const char* text;
  // nullopt where the text has to be refused as a whole; no partly read address is returned.
  std::optional<MacAddress> mac;
};

class ParseMacTest : public ::testing::TestWithParam<MacCase> {};

TEST_P(ParseMacTest, readsColonsOrDashesInEitherCase) {
  EXPECT_EQ(ParseMac(GetParam().text), GetParam().mac);
}

// The one address behind all three accepted spellings. Its 4E and AB octets hold letters, so the
// upper, lower and mixed case forms really differ.
constexpr MacAddress kMac{0x02, 0x4E, 0x56, 0x00, 0x10, 0xAB};
// The separator may be a colon or a dash but has to stay the same throughout. "024e:56:00:10:ab:"
// has the right 17 characters and five colons, so checking length and count would not be enough:
// the positions matter. "+2" is refused although common number parsers would read it as 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseMacTest,
    ::testing::Values(MacCase{"colonsLowerCase", "02:4e:56:00:10:ab", kMac},
                      MacCase{"dashesUpperCase", "02-4E-56-00-10-AB", kMac},
                      MacCase{"mixedCase", "02:4E:56:00:10:aB", kMac},
                      MacCase{"fiveOctets", "02:4e:56:00:10", std::nullopt},
                      MacCase{"mixedSeparators", "02:4e-56:00:10:ab", std::nullopt},
                      MacCase{"notHexadecimal", "02:4e:56:00:10:ag", std::nullopt},
                      MacCase{"separatorsMisplaced", "024e:56:00:10:ab:", std::nullopt},
                      MacCase{"signBeforeAnOctet", "+2:4e:56:00:10:ab", std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace veltrane
