// SPDX-License-Identifier: MIT
// IPv4 addresses as text: typed by the user, reported by a device, still being entered, and
// handed on as the host of a web address.
#include "inventory/ipv4_address.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrane {
namespace {

// A text or an address given to the function a table is about, and what it makes of it.
template <typename Given, typename Expected>
struct Case {
  // Becomes the last part of the test's name, so within one table it has to be unique and made of
  // letters, digits and underscores; gtest stops at registration otherwise.
  const char* name;
  Given given;
  Expected expected;
  // gtest finds this by argument-dependent lookup and prints the case name on a failure, where it
  // would otherwise dump the struct's bytes.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};
using ParseCase = Case<const char*, std::optional<std::uint32_t>>;  // host byte order
using PartialCase = Case<const char*, bool>;
using WrittenCase = Case<std::uint32_t, const char*>;
using HostCase = Case<const char*, std::optional<std::string>>;
using LoopbackCase = Case<std::uint32_t, bool>;

// Takes the parameter info as auto, so one namer serves every Case instantiation. The std::string
// is built here because gtest expects an owned name from a generator.
constexpr auto kCaseName = [](const auto& test) { return std::string(test.param.name); };

// Shares ParseCase with ParseReportedAddressTest but stays a class of its own: a table runs
// against all tests of its fixture, and the two functions disagree on leading zeros and blanks.
class ParseDottedQuadTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDottedQuadTest, readsFourDecimalFieldsWithoutLeadingZeros) {
  EXPECT_EQ(ParseDottedQuad(GetParam().given), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseDottedQuadTest,
    ::testing::Values(ParseCase{"lowest", "0.0.0.0", 0x00000000}, ParseCase{"highest", "255.255.255.255", 0xFFFFFFFF},
                      ParseCase{"firstFieldHighest", "192.168.1.20", 0xC0A80114},
                      ParseCase{"loopback", "127.0.0.13", 0x7F00000D},
                      ParseCase{"leadingZero", "010.0.0.1", std::nullopt},
                      ParseCase{"zeroWithALeadingZero", "10.0.0.00", std::nullopt},
                      ParseCase{"fieldOver255", "10.0.0.256", std::nullopt},
                      ParseCase{"fourDigits", "10.0.0.1000", std::nullopt},
                      ParseCase{"threeFields", "10.0.1", std::nullopt},
                      ParseCase{"fiveFields", "1.2.3.4.5", std::nullopt},
                      ParseCase{"emptyField", "1..3.4", std::nullopt}, ParseCase{"trailingDot", "1.2.3.", std::nullopt},
                      ParseCase{"empty", "", std::nullopt}, ParseCase{"blankBefore", " 1.2.3.4", std::nullopt},
                      ParseCase{"lineEndAfter", "1.2.3.4\n", std::nullopt},
                      ParseCase{"sign", "+1.2.3.4", std::nullopt}, ParseCase{"negative", "10.0.0.-1", std::nullopt},
                      ParseCase{"hexadecimal", "0x7f.0.0.1", std::nullopt},
                      ParseCase{"hostName", "nas.local", std::nullopt}),
    kCaseName);

class ParseReportedAddressTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseReportedAddressTest, readsLeadingZerosInDecimalAndSkipsBlanksAround) {
  EXPECT_EQ(ParseReportedAddress(GetParam().given), GetParam().expected);
}

// Zeros in front do not switch to octal: 013 is 13 (0x0D), not 11, and 010 is 10 (0x0A), not 8.
// The limit is three digits to a field, so 0010 is refused although its value would fit. Blanks,
// tabs and line ends are dropped at the two ends but refused inside.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseReportedAddressTest,
    ::testing::Values(ParseCase{"plain", "192.168.1.20", 0xC0A80114},
                      ParseCase{"leadingZeros", "127.000.000.013", 0x7F00000D},
                      ParseCase{"octalLooking", "010.0.0.7", 0x0A000007},
                      ParseCase{"blanksAndLineEndAround", " \t10.0.0.1\r\n", 0x0A000001},
                      ParseCase{"fourDigits", "0010.0.0.1", std::nullopt},
                      ParseCase{"fieldOver255", "10.0.0.256", std::nullopt},
                      ParseCase{"blankInside", "10. 0.0.1", std::nullopt},
                      ParseCase{"textAfter", "10.0.0.1 x", std::nullopt},
                      ParseCase{"threeFields", "10.0.1", std::nullopt}, ParseCase{"empty", "", std::nullopt},
                      ParseCase{"blanksOnly", " \t\r\n", std::nullopt}),
    kCaseName);

class IsPartialDottedQuadTest : public ::testing::TestWithParam<PartialCase> {};

TEST_P(IsPartialDottedQuadTest, takesFewerThanFourFilledFieldsOfZeroTo255) {
  EXPECT_EQ(IsPartialDottedQuad(GetParam().given), GetParam().expected);
}

// Empty fields count towards the four: "10.1.." splits into 10, 1 and two empty ones and is
// partial, while "10.1..." has five and is not. An empty text is partial too. A complete address
// is not, so true means an entry that was begun or left blank, and false covers both whole and
// malformed texts.
INSTANTIATE_TEST_SUITE_P(
    Table, IsPartialDottedQuadTest,
    ::testing::Values(PartialCase{"twoFieldsThenDots", "10.1..", true}, PartialCase{"twoFields", "10.1", true},
                      PartialCase{"emptyThird", "192.168..1", true}, PartialCase{"oneField", "10", true},
                      PartialCase{"dotsOnly", "...", true}, PartialCase{"empty", "", true},
                      PartialCase{"whole", "10.0.0.1", false}, PartialCase{"fiveFields", "10.1...", false},
                      PartialCase{"fieldOver255", "10.256", false}, PartialCase{"letter", "10.a", false},
                      PartialCase{"leadingZero", "010.1", false}),
    kCaseName);

class DottedQuadOfAnAddressTest : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(DottedQuadOfAnAddressTest, writesTheHighestOctetFirst) {
  // The integer argument picks the overload that writes an address. It has no refusal to report,
  // so the expected text is not optional, unlike in HostCase.
  EXPECT_EQ(DottedQuad(GetParam().given), GetParam().expected);
}

// 0xC0A807FF is written from the top byte down: C0, A8, 07, FF give 192.168.7.255. The lowest and
// highest addresses read the same in either byte order, so it is the other two cases that would
// catch a reversal.
INSTANTIATE_TEST_SUITE_P(
    Table, DottedQuadOfAnAddressTest,
    ::testing::Values(WrittenCase{"lowest", 0x00000000, "0.0.0.0"}, WrittenCase{"highest", 0xFFFFFFFF, "255.255.255.255"},
                      WrittenCase{"subnetBroadcast", 0xC0A807FF, "192.168.7.255"},
                      WrittenCase{"loopback", 0x7F00000D, "127.0.0.13"}),
    kCaseName);

class DottedQuadOfADeviceTextTest : public ::testing::TestWithParam<HostCase> {};

TEST_P(DottedQuadOfADeviceTextTest, namesTheHostOnlyForFourDecimalFields) {
  // The string_view names the text overload explicitly. Its result is the address written afresh
  // from the parsed fields, not the given text handed through, which is why zero-padded input
  // comes back without its zeros.
  EXPECT_EQ(DottedQuad(std::string_view(GetParam().given)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DottedQuadOfADeviceTextTest,
    ::testing::Values(
        HostCase{"plain", "1.2.3.4", "1.2.3.4"}, HostCase{"lowest", "0.0.0.0", "0.0.0.0"},
        HostCase{"highest", "255.255.255.255", "255.255.255.255"}, HostCase{"private", "192.168.1.20", "192.168.1.20"},
        // Leading zeros are read in decimal, as the address entry reads them.
        HostCase{"zeroPadded", "192.168.001.010", "192.168.1.10"}, HostCase{"octalLooking", "010.0.0.7", "10.0.0.7"},
        HostCase{"zerosOnly", "000.000.000.000", "0.0.0.0"}, HostCase{"empty", "", std::nullopt},
        HostCase{"threeFields", "1.2.3", std::nullopt}, HostCase{"fiveFields", "1.2.3.4.5", std::nullopt},
        HostCase{"firstOver255", "256.1.1.1", std::nullopt}, HostCase{"lastOfFourDigits", "1.2.3.1000", std::nullopt},
        HostCase{"firstOfFourDigits", "0001.2.3.4", std::nullopt}, HostCase{"emptyField", "1..3.4", std::nullopt},
        HostCase{"trailingDot", "1.2.3.", std::nullopt}, HostCase{"leadingDot", ".1.2.3", std::nullopt},
        HostCase{"blankAfter", "1.2.3.4 ", std::nullopt}, HostCase{"blankBefore", " 1.2.3.4", std::nullopt},
        HostCase{"plus", "+1.2.3.4", std::nullopt}, HostCase{"minus", "-1.2.3.4", std::nullopt},
        HostCase{"letters", "a.b.c.d", std::nullopt}, HostCase{"hostName", "example.com", std::nullopt},
        HostCase{"withPort", "1.2.3.4:80", std::nullopt}, HostCase{"withPath", "1.2.3.4/admin", std::nullopt},
        HostCase{"withUserPart", "1.2.3.4@evil", std::nullopt},
        HostCase{"hexadecimalFirst", "0x7f.0.0.1", std::nullopt},
        HostCase{"hexadecimalLast", "1.2.3.0x4", std::nullopt}),
    kCaseName);

class IsLoopbackAddressTest : public ::testing::TestWithParam<LoopbackCase> {};

TEST_P(IsLoopbackAddressTest, takesTheWhole127Network) {
  EXPECT_EQ(IsLoopbackAddress(GetParam().given), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IsLoopbackAddressTest,
    ::testing::Values(LoopbackCase{"lowest", 0x7F000000, true}, LoopbackCase{"usual", 0x7F000001, true},
                      LoopbackCase{"highest", 0x7FFFFFFF, true}, LoopbackCase{"justBelow", 0x7EFFFFFF, false},
                      LoopbackCase{"justAbove", 0x80000000, false}, LoopbackCase{"unspecified", 0x00000000, false}),
    kCaseName);

}  // namespace
}  // namespace veltrane
