// SPDX-License-Identifier: MIT
#include "inventory/provision_state.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

// Writes pool assignments as text, reads that text back, then gives the reader malformed texts.
// ReadState answers with one of two alternatives, the assignments or a string with the reason, so
// each test checks which one it holds before it takes the value out.
constexpr MacAddress kA{0x02, 0x4e, 0x56, 0, 0x40, 1};
constexpr MacAddress kB{0x02, 0x4e, 0x56, 0, 0x40, 0xab};

TEST(ProvisionState, writesALineAnAssignmentAndReadsItBack) {
  // Addresses are numbers with the first octet highest: 0x0A00000A is written as 10.0.0.10.
  const std::vector<PoolAssignment> assignments{{kA, 0x0A00000A}, {kB, 0xC0A80101}};
  const std::string text = StateText(assignments);
  EXPECT_EQ(text,
            "# veltrane-cli provision: pool addresses given, MAC and address\n"
            "02:4e:56:00:40:01 10.0.0.10\n"
            "02:4e:56:00:40:ab 192.168.1.1\n");
  const auto read = ReadState(text);
  // Ends the test here on a refusal, as std::get below would throw on the wrong alternative; the
  // reason is printed instead.
  ASSERT_TRUE(std::holds_alternative<std::vector<PoolAssignment>>(read)) << std::get<std::string>(read);
  EXPECT_EQ(std::get<std::vector<PoolAssignment>>(read), assignments);
}

struct FaultCase {
  const char* name;
  const char* text;
  const char* reason;
};

class ProvisionStateFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ProvisionStateFaults, refusesTheTextNamingTheLine) {
  const auto read = ReadState(GetParam().text);
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  EXPECT_EQ(std::get<std::string>(read), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProvisionStateFaults,
    ::testing::Values(
        FaultCase{"noLineEnd", "02:4e:56:00:40:01 10.0.0.10", "line 1 has no line end"},
        FaultCase{"noAddress", "# x\n02:4e:56:00:40:01\n", "line 2 is not a MAC address and an IPv4 address"},
        FaultCase{"badAddress", "02:4e:56:00:40:01 10.0.0.010\n", "line 1 is not a MAC address and an IPv4 address"},
        FaultCase{"twoBlanks", "02:4e:56:00:40:01  10.0.0.10\n", "line 1 is not a MAC address and an IPv4 address"},
        FaultCase{"macTwice", "02:4e:56:00:40:01 10.0.0.10\n02:4e:56:00:40:01 10.0.0.11\n",
                  "line 2 gives a MAC address or an IPv4 address a second time"},
        FaultCase{"addressTwice", "02:4e:56:00:40:01 10.0.0.10\n02:4e:56:00:40:02 10.0.0.10\n",
                  "line 2 gives a MAC address or an IPv4 address a second time"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace veltrane
