// SPDX-License-Identifier: MIT
// The command line at its edges. What veltrane-cli refuses: exit status 2, the reason on the
// error stream, nothing on the output, and not one datagram sent to the simulator listening
// beside it. What it prints instead of a run, and what it says when nobody answered.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/e2e/cli/cli_test_support.h"

namespace veltrane::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

struct BadLine {
  const char* name;
  std::vector<std::string> args;
  const char* reason;  // a part of the message
  friend void PrintTo(const BadLine& line, std::ostream* os) { *os << line.name; }
};

class RefusedCommandLine : public CliTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(RefusedCommandLine, exitsWithTwoAndSendsNothing) {
  StartDevsim();

  const CliRun run = RunCli(GetParam().args);

  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, StartsWith("veltrane-cli: "));
  EXPECT_THAT(run.err, HasSubstr(GetParam().reason));
  EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  EXPECT_THAT(run.out, IsEmpty());
  devsim->Stop();  // its log is complete once it has ended
  EXPECT_THAT(devsim->LogLines(), IsEmpty());
}

const char* const kMac = "02:4e:56:00:10:01";

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedCommandLine,
    ::testing::Values(
        BadLine{"noCommand", {}, "no command given; see veltrane-cli --help"},
        BadLine{"unknownCommand", {"discover"}, "unknown command \"discover\""},
        BadLine{"optionBeforeCommand", {"--format", "json", "list"}, "unknown command \"--format\""},
        BadLine{"unknownOption", {"list", "--verbose"}, "Unknown option 'verbose'; see veltrane-cli list --help"},
        BadLine{"optionOfAnotherCommand", {"list", "--dhcp"}, "Unknown option 'dhcp'"},
        BadLine{"webHasNoFormat", {"web", kMac, "--format", "json"}, "Unknown option 'format'"},
        BadLine{"missingValue", {"list", "--timeout"}, "Missing value after '--timeout'"},
        BadLine{"formatUnknown", {"list", "--format", "xml"}, "--format of list is table, csv, json, not \"xml\""},
        BadLine{"showHasNoCsv", {"show", kMac, "--format", "csv"}, "--format of show is table, json, not \"csv\""},
        BadLine{"formatTwice", {"list", "--format", "csv", "--format", "json"}, "--format is given more than once"},
        BadLine{"timeoutZero", {"list", "--timeout", "0"}, "--timeout takes a number of seconds above 0 and at most 60, not \"0\""},
        BadLine{"timeoutNegative", {"list", "--timeout", "-1"}, "not \"-1\""},
        BadLine{"timeoutOverAMinute", {"list", "--timeout", "60.5"}, "not \"60.5\""},
        BadLine{"timeoutWord", {"list", "--timeout", "two"}, "not \"two\""},
        BadLine{"timeoutInfinite", {"list", "--timeout", "inf"}, "not \"inf\""},
        BadLine{"timeoutNotANumber", {"list", "--timeout", "nan"}, "not \"nan\""},
        BadLine{"timeoutExponent", {"list", "--timeout", "1e1"}, "not \"1e1\""},
        BadLine{"timeoutWithUnit", {"show", kMac, "--timeout", "2s"}, "not \"2s\""},
        BadLine{"expectZero", {"list", "--expect", "0"}, "--expect takes a whole number of devices, at least 1, not \"0\""},
        BadLine{"expectFraction", {"list", "--expect", "2.5"}, "not \"2.5\""},
        BadLine{"expectNegative", {"list", "--expect", "-3"}, "not \"-3\""},
        BadLine{"expectHuge", {"list", "--expect", "99999999999999999999999"}, "not \"99999999999999999999999\""},
        BadLine{"showHasNoExpect", {"show", kMac, "--expect", "1"}, "Unknown option 'expect'"},
        BadLine{"targetOctetTooBig", {"list", "--target", "192.168.1.256"}, "--target takes an IPv4 address in dotted decimal, not \"192.168.1.256\""},
        BadLine{"targetThreeParts", {"list", "--target", "10.0.1"}, "not \"10.0.1\""},
        BadLine{"targetHostName", {"show", kMac, "--target", "nas.local"}, "not \"nas.local\""},
        BadLine{"targetLeadingZero", {"list", "--target", "010.0.0.1"}, "not \"010.0.0.1\""},
        BadLine{"targetEmpty", {"list", "--target", ""}, "not \"\""},
        BadLine{"targetUnspecified", {"list", "--target", "0.0.0.0"}, "--target 0.0.0.0 names no host; give a device's address or a subnet's broadcast address"},
        BadLine{"targetMulticast", {"show", kMac, "--target", "224.0.0.1"}, "--target 224.0.0.1 is a multicast address"},
        BadLine{"setToAGroup", {"set", kMac, "--dhcp", "--target", "239.255.255.250"}, "--target 239.255.255.250 is a multicast address"},
        BadLine{"versionExtra", {"--version", "extra"}, "--version takes nothing after it, not \"extra\"; see veltrane-cli --help"},
        BadLine{"helpExtra", {"--help", "extra"}, "--help takes nothing after it, not \"extra\""},
        BadLine{"commandHelpExtra", {"list", "--help", "extra"}, "list takes no DEVICE; see veltrane-cli list --help"},
        BadLine{"listTakesNoDevice", {"list", kMac}, "list takes no DEVICE"},
        BadLine{"showWithoutDevice", {"show"}, "show takes one DEVICE"},
        BadLine{"showTwoDevices", {"show", kMac, "Backup"}, "show takes one DEVICE"},
        BadLine{"webWithoutDevice", {"web", "--open"}, "web takes one DEVICE"},
        BadLine{"emptyDevice", {"show", ""}, "DEVICE is empty"},
        BadLine{"setWithoutProtocol", {"set", kMac, "--ip", "10.0.0.2"}, "set takes either --dhcp or --static"},
        BadLine{"setWithBothProtocols", {"set", kMac, "--dhcp", "--static"}, "set takes either --dhcp or --static"},
        BadLine{"addressUnderDhcp", {"set", kMac, "--dhcp", "--ip", "10.0.0.2"}, "--ip goes with --static: under DHCP the device's addresses are sent back as it reported them"},
        BadLine{"dnsUnderDhcp", {"set", kMac, "--dhcp", "--dns1", "10.0.0.1"}, "--dns1 goes with --static"},
        BadLine{"ipOctetTooBig", {"set", kMac, "--static", "--ip", "10.0.0.300"}, "--ip takes an IPv4 address in dotted decimal (four numbers of 0 to 255, no leading zeros), not \"10.0.0.300\""},
        BadLine{"ipFiveParts", {"set", kMac, "--static", "--ip", "1.2.3.4.5"}, "not \"1.2.3.4.5\""},
        BadLine{"ipBlank", {"set", kMac, "--static", "--ip", ""}, "--ip takes an IPv4 address in dotted decimal (four numbers of 0 to 255, no leading zeros), not \"\""},
        BadLine{"maskBlank", {"set", kMac, "--static", "--mask", ""}, "--mask takes"},
        BadLine{"maskOverFifteen", {"set", kMac, "--static", "--mask", "255.255.255.2550"}, "--mask takes at most 15 characters, not \"255.255.255.2550\""},
        BadLine{"gatewayLeadingZero", {"set", kMac, "--static", "--gateway", "10.0.0.01"}, "--gateway takes an IPv4 address in dotted decimal (four numbers of 0 to 255, no leading zeros) or \"\", not \"10.0.0.01\""},
        BadLine{"gatewaySpaced", {"set", kMac, "--static", "--gateway", " 10.0.0.1"}, "not \" 10.0.0.1\""},
        BadLine{"dns2Negative", {"set", kMac, "--static", "--dns2", "10.0.0.-1"}, "not \"10.0.0.-1\""},
        BadLine{"dns1Partial", {"set", kMac, "--static", "--dns1", "10.1.."}, "not \"10.1..\""},
        BadLine{"ipTwice", {"set", kMac, "--static", "--ip", "10.0.0.2", "--ip", "10.0.0.3"}, "--ip is given more than once"},
        BadLine{"setHasNoTimeout", {"set", kMac, "--static", "--timeout", "1"}, "Unknown option 'timeout'"}),
    [](const auto& line) { return line.param.name; });

struct GoodLine {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> lines;  // parts of the output, in this order
  friend void PrintTo(const GoodLine& line, std::ostream* os) { *os << line.name; }
};

class HelpAndVersion : public CliTest, public ::testing::WithParamInterface<GoodLine> {};

TEST_P(HelpAndVersion, printAndSendNothing) {
  StartDevsim();

  const CliRun run = RunCli(GetParam().args);

  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.err, IsEmpty());
  std::size_t from = 0;
  for (const std::string& part : GetParam().lines) {
    const std::size_t at = run.out.find(part, from);
    ASSERT_NE(at, std::string::npos) << "no \"" << part << "\" after offset " << from << " in\n" << run.out;
    from = at + part.size();
  }
  devsim->Stop();
  EXPECT_THAT(devsim->LogLines(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, HelpAndVersion,
    ::testing::Values(
        GoodLine{"version", {"--version"}, {"veltrane-cli 1.2\n"}},
        GoodLine{"help",
                 {"--help"},
                 {"Usage: veltrane-cli COMMAND [OPTIONS]", "veltrane-cli list [--format FORMAT]",
                  "[--expect N]", "veltrane-cli show DEVICE [--format FORMAT]",
                  "veltrane-cli set DEVICE (--dhcp | --static) [--ip A]", "[--dry-run] [--force]",
                  "veltrane-cli web DEVICE [--open] [--target ADDRESS]", "Exit status: 0 success"}},
        GoodLine{"listHelp", {"list", "--help"}, {"Usage: veltrane-cli list", "--format FORMAT", "table, csv, json (default table)", "--expect N"}},
        GoodLine{"showHelp", {"show", "-h"}, {"Usage: veltrane-cli show DEVICE", "DEVICE is a MAC address", "table, json (default table)"}},
        GoodLine{"setHelpOverOtherOptions", {"set", "--dhcp", "--ip", "1.2.3.4", "--help"}, {"Usage: veltrane-cli set DEVICE", "--dry-run", "--force"}},
        GoodLine{"webHelp", {"web", "--help"}, {"Usage: veltrane-cli web DEVICE", "--open", "xdg-open"}}),
    [](const auto& line) { return line.param.name; });

class CliEmptyResult : public CliTest {};

TEST_F(CliEmptyResult, givesTheSameDiagnosisWithATargetNamingIt) {
  struct Case { std::vector<std::string> args; const char* asked; };
  for (const Case& c : {Case{{"list", "--timeout", "0.2"}, "on lo"},
                        Case{{"list", "--timeout", "0.2", "--target", "127.0.0.99"}, "at 127.0.0.99"}}) {
    const CliRun run = RunCli(c.args);

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "No device answered " + std::string(c.asked) + " within 0.2 seconds.\n"
                       "Replies come from UDP port 1638; a firewall must let them in (see "
                       "TROUBLESHOOTING in man veltrane).\n");
  }
}

}  // namespace
}  // namespace veltrane::e2e
