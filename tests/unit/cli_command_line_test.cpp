// SPDX-License-Identifier: MIT
// veltrane-cli's reading of its arguments at their edges: what it takes, what it prints
// instead of a run, and what it refuses, before anything is sent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/command_line.h"

namespace veltrane::cli {
namespace {

using ::testing::HasSubstr;

enum class Outcome { Run, Printout, Refusal };

struct ArgumentCase {
  const char* name;
  std::vector<const char*> args;  // after the program's path
  Outcome outcome;
  const char* text;  // a part of the printout or of the refusal's reason; for a run, nothing
  friend void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }
};

class ArgumentsAtTheirEdges : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentsAtTheirEdges, giveTheirOutcome) {
  QStringList arguments{"veltrane-cli"};
  for (const char* arg : GetParam().args) arguments << QString::fromUtf8(arg);

  const ParsedCommandLine parsed = ParseCommandLine(arguments);

  switch (GetParam().outcome) {
    case Outcome::Run:
      EXPECT_TRUE(std::holds_alternative<Invocation>(parsed))
          << (std::holds_alternative<Refusal>(parsed) ? std::get<Refusal>(parsed).reason : "");
      break;
    case Outcome::Printout:
      ASSERT_TRUE(std::holds_alternative<Printout>(parsed));
      EXPECT_THAT(std::get<Printout>(parsed).text, HasSubstr(GetParam().text));
      break;
    case Outcome::Refusal:
      ASSERT_TRUE(std::holds_alternative<Refusal>(parsed));
      EXPECT_THAT(std::get<Refusal>(parsed).reason, HasSubstr(GetParam().text));
      break;
  }
}

constexpr const char* kMac = "02:4e:56:00:10:01";

INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentsAtTheirEdges,
    ::testing::Values(
        ArgumentCase{"targetUnspecified", {"list", "--target", "0.0.0.0"}, Outcome::Refusal,
                     "--target 0.0.0.0 names no host; give a device's address or a subnet's broadcast address"},
        ArgumentCase{"targetLowestMulticast", {"show", kMac, "--target", "224.0.0.0"}, Outcome::Refusal,
                     "--target 224.0.0.0 is a multicast address; give a device's address or a subnet's broadcast address"},
        ArgumentCase{"targetAllHostsGroup", {"web", kMac, "--target", "224.0.0.1"}, Outcome::Refusal, "is a multicast address"},
        ArgumentCase{"targetHighestMulticast", {"set", kMac, "--dhcp", "--target", "239.255.255.255"}, Outcome::Refusal,
                     "--target 239.255.255.255 is a multicast address"},
        ArgumentCase{"targetBelowMulticast", {"list", "--target", "223.255.255.255"}, Outcome::Run, ""},
        ArgumentCase{"targetAboveMulticast", {"list", "--target", "240.0.0.1"}, Outcome::Run, ""},
        ArgumentCase{"targetLimitedBroadcast", {"list", "--target", "255.255.255.255"}, Outcome::Run, ""},
        ArgumentCase{"targetFirstHostAddress", {"list", "--target", "0.0.0.1"}, Outcome::Run, ""},
        ArgumentCase{"targetLoopback", {"show", kMac, "--target", "127.0.0.1"}, Outcome::Run, ""},
        ArgumentCase{"version", {"--version"}, Outcome::Printout, "veltrane-cli "},
        ArgumentCase{"versionExtra", {"--version", "extra"}, Outcome::Refusal,
                     "--version takes nothing after it, not \"extra\"; see veltrane-cli --help"},
        ArgumentCase{"versionTwice", {"--version", "--version"}, Outcome::Refusal, "--version takes nothing after it"},
        ArgumentCase{"help", {"--help"}, Outcome::Printout, "Usage: veltrane-cli COMMAND"},
        ArgumentCase{"helpExtra", {"--help", "extra"}, Outcome::Refusal,
                     "--help takes nothing after it, not \"extra\"; see veltrane-cli --help"},
        ArgumentCase{"helpOfACommandFirst", {"--help", "list"}, Outcome::Refusal, "--help takes nothing after it, not \"list\""},
        ArgumentCase{"shortHelpExtra", {"-h", "--version"}, Outcome::Refusal, "-h takes nothing after it, not \"--version\""},
        ArgumentCase{"commandHelp", {"list", "--help"}, Outcome::Printout, "Usage: veltrane-cli list"},
        ArgumentCase{"commandHelpWithoutDevice", {"show", "--help"}, Outcome::Printout, "Usage: veltrane-cli show DEVICE"},
        ArgumentCase{"commandHelpWithDevice", {"web", kMac, "--help"}, Outcome::Printout, "Usage: veltrane-cli web DEVICE"},
        ArgumentCase{"commandHelpExtra", {"list", "--help", "extra"}, Outcome::Refusal, "list takes no DEVICE"},
        ArgumentCase{"commandHelpTwoDevices", {"show", "--help", kMac, "extra"}, Outcome::Refusal, "show takes one DEVICE"}),
    [](const auto& c) { return c.param.name; });

TEST(ArgumentsAtTheirEdges, aTargetIsKeptInHostByteOrder) {
  const ParsedCommandLine parsed = ParseCommandLine({"veltrane-cli", "list", "--target", "192.168.7.255"});

  ASSERT_TRUE(std::holds_alternative<Invocation>(parsed));
  EXPECT_EQ(std::get<Invocation>(parsed).target, 0xC0A807FFu);
}

}  // namespace
}  // namespace veltrane::cli
