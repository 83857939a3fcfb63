// SPDX-License-Identifier: MIT
// veltrane-cli's reading of its arguments at their edges: what it takes, what it prints
// instead of a run, and what it refuses, before anything is sent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "cli/command_line.h"

namespace veltrane::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// One value for each of the three alternatives that ParseCommandLine can return: an Invocation, a
// Printout or a Refusal.
enum class Outcome { Run, Printout, Refusal };

// A row of the tables below. The parts are pieces of the text and not the whole of it, so wording
// around them can change without touching the row.
struct ArgumentCase {
  const char* name;
  std::vector<const char*> args;  // after the program's path
  Outcome outcome;
  // Parts of the printout or of the refusal's reason, in this order; for a run, none.
  std::vector<const char*> parts;
  friend void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }
};

// Every part, each after the one before it.
void ExpectPartsInOrder(const std::string& text, const std::vector<const char*>& parts) {
  // The search goes on from the end of the last match, so a part that repeats text of an earlier
  // one needs a second occurrence. In watchHelp, "[--gone-after N]" is found in the usage line and
  // "--gone-after N" must then appear again further down, where the option is described.
  std::size_t from = 0;
  for (const char* part : parts) {
    const std::size_t at = text.find(part, from);
    // ASSERT leaves only this function, not the test that called it. It stops at the first part
    // not found, since the offset for the following ones would mean nothing.
    ASSERT_NE(at, std::string::npos) << "no \"" << part << "\" after offset " << from << " in\n" << text;
    from = at + std::strlen(part);
  }
}

class ArgumentsAtTheirEdges : public ::testing::TestWithParam<ArgumentCase> {};

// Only parses, with no socket layer in sight, so each row is decided by the words alone and needs
// no network, device or plan file.
TEST_P(ArgumentsAtTheirEdges, giveTheirOutcome) {
  // The parser expects the program's name first, as in argv, and the tables leave it out.
  QStringList arguments{"veltrane-cli"};
  for (const char* arg : GetParam().args) arguments << QString::fromUtf8(arg);

  const ParsedCommandLine parsed = ParseCommandLine(arguments);

  switch (GetParam().outcome) {
    case Outcome::Run:
      // For a run only the kind of result is checked; the values it carries have tests of their
      // own below. On failure the message shows the reason if the parser refused.
      EXPECT_TRUE(std::holds_alternative<Invocation>(parsed))
          << (std::holds_alternative<Refusal>(parsed) ? std::get<Refusal>(parsed).reason : "");
      break;
    case Outcome::Printout:
      // ASSERT and not EXPECT, because std::get on the wrong alternative throws, which would hide
      // what went wrong.
      ASSERT_TRUE(std::holds_alternative<Printout>(parsed));
      ExpectPartsInOrder(std::get<Printout>(parsed).text, GetParam().parts);
      break;
    case Outcome::Refusal:
      ASSERT_TRUE(std::holds_alternative<Refusal>(parsed));
      ExpectPartsInOrder(std::get<Refusal>(parsed).reason, GetParam().parts);
      // Said in one line after the program's name.
      EXPECT_THAT(std::get<Refusal>(parsed).reason, Not(HasSubstr("\n")));
      break;
  }
}

constexpr const char* kMac = "02:4e:56:00:10:01";
// Works for any parameter type with a field called name, so DetailsSwitch at the end uses it too.
// The names must be unique within one instantiation and made of letters, digits and underscores.
constexpr auto kCaseName = [](const auto& c) { return c.param.name; };

// The first word must be the command: in "--format json list" it is "--format" that is looked up
// and refused as an unknown one. An option is judged against the command it follows, so --dhcp is
// unknown to list though set has it. An empty DEVICE counts as given, so it is refused for being
// empty and not for being absent. A refusal about a known command points to the help of that
// command, one without a command to the general help.
INSTANTIATE_TEST_SUITE_P(
    Commands, ArgumentsAtTheirEdges,
    ::testing::Values(
        ArgumentCase{"noCommand", {}, Outcome::Refusal, {"no command given; see veltrane-cli --help"}},
        ArgumentCase{"unknownCommand", {"discover"}, Outcome::Refusal, {"unknown command \"discover\""}},
        ArgumentCase{"optionBeforeCommand", {"--format", "json", "list"}, Outcome::Refusal, {"unknown command \"--format\""}},
        ArgumentCase{"unknownOption", {"list", "--verbose"}, Outcome::Refusal, {"Unknown option 'verbose'; see veltrane-cli list --help"}},
        ArgumentCase{"optionOfAnotherCommand", {"list", "--dhcp"}, Outcome::Refusal, {"Unknown option 'dhcp'"}},
        ArgumentCase{"webHasNoFormat", {"web", kMac, "--format", "json"}, Outcome::Refusal, {"Unknown option 'format'"}},
        ArgumentCase{"showHasNoDetailsSwitch", {"show", kMac, "--details"}, Outcome::Refusal, {"Unknown option 'details'"}},
        ArgumentCase{"detailsTakesNoValue", {"list", "--details=yes"}, Outcome::Refusal, {"Unexpected value after '--details'"}},
        ArgumentCase{"missingValue", {"list", "--timeout"}, Outcome::Refusal, {"Missing value after '--timeout'"}},
        ArgumentCase{"listTakesNoDevice", {"list", kMac}, Outcome::Refusal, {"list takes no DEVICE"}},
        ArgumentCase{"showWithoutDevice", {"show"}, Outcome::Refusal, {"show takes one DEVICE"}},
        ArgumentCase{"showTwoDevices", {"show", kMac, "Backup"}, Outcome::Refusal, {"show takes one DEVICE"}},
        ArgumentCase{"webWithoutDevice", {"web", "--open"}, Outcome::Refusal, {"web takes one DEVICE"}},
        ArgumentCase{"emptyDevice", {"show", ""}, Outcome::Refusal, {"DEVICE is empty"}}),
    kCaseName);

// The general --help, -h and --version stand alone: any further word refuses them, even a command
// or the same option again. After a command, --help lifts the need for a DEVICE but not the limit
// on their number: "show --help" prints, while "show --help" with two devices and "list --help
// extra" are refused. The parts of the general help also fix the order in which list, show, set
// and web appear in it.
INSTANTIATE_TEST_SUITE_P(
    HelpAndVersion, ArgumentsAtTheirEdges,
    ::testing::Values(
        ArgumentCase{"version", {"--version"}, Outcome::Printout, {"veltrane-cli 1.2\n"}},
        ArgumentCase{"versionExtra", {"--version", "extra"}, Outcome::Refusal,
                     {"--version takes nothing after it, not \"extra\"; see veltrane-cli --help"}},
        ArgumentCase{"versionTwice", {"--version", "--version"}, Outcome::Refusal, {"--version takes nothing after it"}},
        ArgumentCase{"help", {"--help"}, Outcome::Printout,
                     {"Usage: veltrane-cli COMMAND [OPTIONS]", "veltrane-cli list [--format FORMAT]", "[--expect N]",
                      "veltrane-cli show DEVICE [--format FORMAT]", "veltrane-cli set DEVICE (--dhcp | --static) [--ip A]",
                      "[--dry-run] [--force]", "veltrane-cli web DEVICE [--open] [--target ADDRESS]",
                      "Exit status: 0 success"}},
        ArgumentCase{"helpExtra", {"--help", "extra"}, Outcome::Refusal,
                     {"--help takes nothing after it, not \"extra\"; see veltrane-cli --help"}},
        ArgumentCase{"helpOfACommandFirst", {"--help", "list"}, Outcome::Refusal, {"--help takes nothing after it, not \"list\""}},
        ArgumentCase{"shortHelpExtra", {"-h", "--version"}, Outcome::Refusal, {"-h takes nothing after it, not \"--version\""}},
        ArgumentCase{"commandHelp", {"list", "--help"}, Outcome::Printout,
                     {"Usage: veltrane-cli list", "--format FORMAT", "table, csv, json, openmetrics (default table)", "--expect N"}},
        ArgumentCase{"commandHelpWithoutDevice", {"show", "--help"}, Outcome::Printout, {"Usage: veltrane-cli show DEVICE"}},
        ArgumentCase{"commandShortHelp", {"show", "-h"}, Outcome::Printout,
                     {"Usage: veltrane-cli show DEVICE", "DEVICE is a MAC address", "table, json (default table)"}},
        ArgumentCase{"commandHelpWithDevice", {"web", kMac, "--help"}, Outcome::Printout, {"Usage: veltrane-cli web DEVICE"}},
        ArgumentCase{"commandHelpOfWeb", {"web", "--help"}, Outcome::Printout, {"Usage: veltrane-cli web DEVICE", "--open", "xdg-open"}},
        ArgumentCase{"commandHelpExtra", {"list", "--help", "extra"}, Outcome::Refusal,
                     {"list takes no DEVICE; see veltrane-cli list --help"}},
        ArgumentCase{"commandHelpTwoDevices", {"show", "--help", kMac, "extra"}, Outcome::Refusal, {"show takes one DEVICE"}}),
    kCaseName);

// Each command has its own list of formats, and the refusal quotes that list and not the union:
// csv is fine for list but not for show, table for list but not for set. Two formats that are each
// valid are still refused, so neither the first nor the last silently wins.
INSTANTIATE_TEST_SUITE_P(
    Formats, ArgumentsAtTheirEdges,
    ::testing::Values(
        ArgumentCase{"formatUnknown", {"list", "--format", "xml"}, Outcome::Refusal, {"--format of list is table, csv, json, openmetrics, not \"xml\""}},
        ArgumentCase{"showHasNoCsv", {"show", kMac, "--format", "csv"}, Outcome::Refusal, {"--format of show is table, json, not \"csv\""}},
        ArgumentCase{"setIsTextOrJson", {"set", kMac, "--dhcp", "--format", "table"}, Outcome::Refusal, {"--format of set is text, json, not \"table\""}},
        ArgumentCase{"formatTwice", {"list", "--format", "csv", "--format", "json"}, Outcome::Refusal, {"--format is given more than once"}}),
    kCaseName);

// The range is above 0 and up to 60, and fractions are allowed, so 60.5 is refused for its size
// and not its form. "nan" needs care because each comparison with it is false, so a test for too
// small or too large would let it pass. "1e1" would be 10 and within the range, but only plain
// decimal notation is taken, and a unit such as "2s" is not.
INSTANTIATE_TEST_SUITE_P(
    Timeouts, ArgumentsAtTheirEdges,
    ::testing::Values(
        ArgumentCase{"timeoutZero", {"list", "--timeout", "0"}, Outcome::Refusal, {"--timeout takes a number of seconds above 0 and at most 60, not \"0\""}},
        ArgumentCase{"timeoutNegative", {"list", "--timeout", "-1"}, Outcome::Refusal, {"not \"-1\""}},
        ArgumentCase{"timeoutOverAMinute", {"list", "--timeout", "60.5"}, Outcome::Refusal, {"not \"60.5\""}},
        ArgumentCase{"timeoutWord", {"list", "--timeout", "two"}, Outcome::Refusal, {"not \"two\""}},
        ArgumentCase{"timeoutInfinite", {"list", "--timeout", "inf"}, Outcome::Refusal, {"not \"inf\""}},
        ArgumentCase{"timeoutNotANumber", {"list", "--timeout", "nan"}, Outcome::Refusal, {"not \"nan\""}},
        ArgumentCase{"timeoutExponent", {"list", "--timeout", "1e1"}, Outcome::Refusal, {"not \"1e1\""}},
        ArgumentCase{"timeoutWithUnit", {"show", kMac, "--timeout", "2s"}, Outcome::Refusal, {"not \"2s\""}}),
    kCaseName);

// A whole number of at least 1. The huge value has 23 digits and does not fit in 64 bits, where
// the largest unsigned number has 20; it must be refused and not wrapped or cut to some smaller
// count. The refusal quotes the text as it was typed.
INSTANTIATE_TEST_SUITE_P(
    Expect, ArgumentsAtTheirEdges,
    ::testing::Values(
        ArgumentCase{"expectZero", {"list", "--expect", "0"}, Outcome::Refusal, {"--expect takes a whole number of devices, at least 1, not \"0\""}},
        ArgumentCase{"expectFraction", {"list", "--expect", "2.5"}, Outcome::Refusal, {"not \"2.5\""}},
        ArgumentCase{"expectNegative", {"list", "--expect", "-3"}, Outcome::Refusal, {"not \"-3\""}},
        ArgumentCase{"expectHuge", {"list", "--expect", "99999999999999999999999"}, Outcome::Refusal, {"not \"99999999999999999999999\""}},
        ArgumentCase{"showHasNoExpect", {"show", kMac, "--expect", "1"}, Outcome::Refusal, {"Unknown option 'expect'"}}),
    kCaseName);

INSTANTIATE_TEST_SUITE_P(
    Targets, ArgumentsAtTheirEdges,
    ::testing::Values(
        ArgumentCase{"targetUnspecified", {"list", "--target", "0.0.0.0"}, Outcome::Refusal,
                     {"--target 0.0.0.0 names no host; give a device's address or a subnet's broadcast address"}},
        ArgumentCase{"targetLowestMulticast", {"show", kMac, "--target", "224.0.0.0"}, Outcome::Refusal,
                     {"--target 224.0.0.0 is a multicast address; give a device's address or a subnet's broadcast address"}},
        ArgumentCase{"targetAllHostsGroup", {"web", kMac, "--target", "224.0.0.1"}, Outcome::Refusal, {"is a multicast address"}},
        ArgumentCase{"targetHighestMulticast", {"set", kMac, "--dhcp", "--target", "239.255.255.255"}, Outcome::Refusal,
                     {"--target 239.255.255.255 is a multicast address"}},
        ArgumentCase{"targetBelowMulticast", {"list", "--target", "223.255.255.255"}, Outcome::Run, {}},
        ArgumentCase{"targetAboveMulticast", {"list", "--target", "240.0.0.1"}, Outcome::Run, {}},
        ArgumentCase{"targetLimitedBroadcast", {"list", "--target", "255.255.255.255"}, Outcome::Run, {}},
        ArgumentCase{"targetFirstHostAddress", {"list", "--target", "0.0.0.1"}, Outcome::Run, {}},
        ArgumentCase{"targetLoopback", {"show", kMac, "--target", "127.0.0.1"}, Outcome::Run, {}},
        ArgumentCase{"targetOctetTooBig", {"list", "--target", "192.168.1.256"}, Outcome::Refusal, {"--target takes an IPv4 address in dotted decimal, not \"192.168.1.256\""}},
        ArgumentCase{"targetThreeParts", {"list", "--target", "10.0.1"}, Outcome::Refusal, {"not \"10.0.1\""}},
        ArgumentCase{"targetHostName", {"show", kMac, "--target", "nas.local"}, Outcome::Refusal, {"not \"nas.local\""}},
        ArgumentCase{"targetLeadingZero", {"list", "--target", "010.0.0.1"}, Outcome::Refusal, {"not \"010.0.0.1\""}},
        ArgumentCase{"targetEmpty", {"list", "--target", ""}, Outcome::Refusal, {"not \"\""}},
        ArgumentCase{"targetMulticast", {"show", kMac, "--target", "224.0.0.1"}, Outcome::Refusal, {"--target 224.0.0.1 is a multicast address"}}),
    kCaseName);

INSTANTIATE_TEST_SUITE_P(
    Settings, ArgumentsAtTheirEdges,
    ::testing::Values(
        ArgumentCase{"setWithoutProtocol", {"set", kMac, "--ip", "10.0.0.2"}, Outcome::Refusal, {"set takes either --dhcp or --static"}},
        ArgumentCase{"setWithBothProtocols", {"set", kMac, "--dhcp", "--static"}, Outcome::Refusal, {"set takes either --dhcp or --static"}},
        ArgumentCase{"addressUnderDhcp", {"set", kMac, "--dhcp", "--ip", "10.0.0.2"}, Outcome::Refusal, {"--ip goes with --static: under DHCP the device's addresses are sent back as it reported them"}},
        ArgumentCase{"dnsUnderDhcp", {"set", kMac, "--dhcp", "--dns1", "10.0.0.1"}, Outcome::Refusal, {"--dns1 goes with --static"}},
        ArgumentCase{"ipOctetTooBig", {"set", kMac, "--static", "--ip", "10.0.0.300"}, Outcome::Refusal, {"--ip takes an IPv4 address in dotted decimal (four numbers of 0 to 255, no leading zeros), not \"10.0.0.300\""}},
        ArgumentCase{"ipFiveParts", {"set", kMac, "--static", "--ip", "1.2.3.4.5"}, Outcome::Refusal, {"not \"1.2.3.4.5\""}},
        ArgumentCase{"ipBlank", {"set", kMac, "--static", "--ip", ""}, Outcome::Refusal, {"--ip takes an IPv4 address in dotted decimal (four numbers of 0 to 255, no leading zeros), not \"\""}},
        ArgumentCase{"maskBlank", {"set", kMac, "--static", "--mask", ""}, Outcome::Refusal, {"--mask takes"}},
        ArgumentCase{"maskOverFifteen", {"set", kMac, "--static", "--mask", "255.255.255.2550"}, Outcome::Refusal, {"--mask takes at most 15 characters, not \"255.255.255.2550\""}},
        ArgumentCase{"gatewayLeadingZero", {"set", kMac, "--static", "--gateway", "10.0.0.01"}, Outcome::Refusal, {"--gateway takes an IPv4 address in dotted decimal (four numbers of 0 to 255, no leading zeros) or \"\", not \"10.0.0.01\""}},
        ArgumentCase{"gatewaySpaced", {"set", kMac, "--static", "--gateway", " 10.0.0.1"}, Outcome::Refusal, {"not \" 10.0.0.1\""}},
        ArgumentCase{"dns2Negative", {"set", kMac, "--static", "--dns2", "10.0.0.-1"}, Outcome::Refusal, {"not \"10.0.0.-1\""}},
        ArgumentCase{"dns1Partial", {"set", kMac, "--static", "--dns1", "10.1.."}, Outcome::Refusal, {"not \"10.1..\""}},
        ArgumentCase{"ipTwice", {"set", kMac, "--static", "--ip", "10.0.0.2", "--ip", "10.0.0.3"}, Outcome::Refusal, {"--ip is given more than once"}},
        ArgumentCase{"setTakesTimeout", {"set", kMac, "--static", "--timeout", "0.5"}, Outcome::Run, {}},
        ArgumentCase{"setTimeoutOverAMinute", {"set", kMac, "--dhcp", "--timeout", "61"}, Outcome::Refusal, {"--timeout takes a number of seconds above 0 and at most 60, not \"61\""}},
        ArgumentCase{"setHelpNamesTimeout", {"set", "--help"}, Outcome::Printout, {"[--force]", "[--timeout SECONDS]", "--timeout SECONDS", "listen this long"}}),
    kCaseName);

// plan takes any number of devices, none included, but each one given must not be empty. apply
// takes exactly one plan, and its name is only recorded here: "a.csv" runs although no test
// creates it. A range needs both ends, the first not above the last. As with set, an empty gateway
// is a value and an empty mask is not.
INSTANTIATE_TEST_SUITE_P(
    Plans, ArgumentsAtTheirEdges,
    ::testing::Values(
        ArgumentCase{"planOfEveryDevice", {"plan"}, Outcome::Run, {}},
        ArgumentCase{"planOfNamedDevices", {"plan", kMac, "Backup", "--ip-range", "10.0.0.1-10.0.0.9"}, Outcome::Run, {}},
        ArgumentCase{"planEmptyDevice", {"plan", ""}, Outcome::Refusal, {"DEVICE is empty"}},
        ArgumentCase{"rangeBackwards", {"plan", "--ip-range", "10.0.0.9-10.0.0.1"}, Outcome::Refusal, {"--ip-range takes FIRST-LAST, two IPv4 addresses in dotted decimal, the first not above the last, not \"10.0.0.9-10.0.0.1\""}},
        ArgumentCase{"rangeOneAddress", {"plan", "--ip-range", "10.0.0.9"}, Outcome::Refusal, {"not \"10.0.0.9\""}},
        ArgumentCase{"planHasNoIp", {"plan", "--ip", "10.0.0.2"}, Outcome::Refusal, {"Unknown option 'ip'"}},
        ArgumentCase{"planGatewayBlank", {"plan", "--gateway", ""}, Outcome::Run, {}},
        ArgumentCase{"planMaskBlank", {"plan", "--mask", ""}, Outcome::Refusal, {"--mask takes an IPv4 address"}},
        ArgumentCase{"planOrderUnknown", {"plan", "--order", "ip"}, Outcome::Refusal, {"--order is arrival, mac or name, not \"ip\""}},
        ArgumentCase{"planHelp", {"plan", "--help"}, Outcome::Printout, {"Usage:", "plan [DEVICE...]", "[--ip-range FIRST-LAST]", "DEVICE is a MAC address"}},
        ArgumentCase{"applyWithoutPlan", {"apply"}, Outcome::Refusal, {"apply takes one PLAN"}},
        ArgumentCase{"applyTwoPlans", {"apply", "a.csv", "b.csv"}, Outcome::Refusal, {"apply takes one PLAN"}},
        ArgumentCase{"applyEveryOption", {"apply", "a.csv", "--dry-run", "--force", "--keep-going", "--timeout", "3"}, Outcome::Run, {}},
        ArgumentCase{"applyHasNoStatic", {"apply", "a.csv", "--static"}, Outcome::Refusal, {"Unknown option 'static'"}},
        ArgumentCase{"generalHelpNamesBoth", {"--help"}, Outcome::Printout, {"veltrane-cli plan", "veltrane-cli apply PLAN"}}),
    kCaseName);

// The table above shows only that a plan's arguments are accepted; this checks what becomes of
// them.
TEST(ArgumentsAtTheirEdges, aPlansValuesAreKept) {
  const ParsedCommandLine parsed = ParseCommandLine(
      {"veltrane-cli", "plan", "Cam", "--ip-range", "10.0.0.1-10.0.0.9", "--order", "name", "--dns2", ""});

  ASSERT_TRUE(std::holds_alternative<Invocation>(parsed));
  const PlanRequest& plan = std::get<Invocation>(parsed).plan;
  // Checked with ASSERT before the element is read, since indexing an empty vector is undefined.
  ASSERT_EQ(plan.devices.size(), 1u);
  EXPECT_EQ(plan.devices[0].text, "Cam");
  ASSERT_TRUE(plan.range);
  EXPECT_EQ(plan.range->first, 0x0A000001u);
  EXPECT_EQ(plan.range->last, 0x0A000009u);
  EXPECT_EQ(plan.order, PlanOrder::Name);
  // "Given as empty" and "not given" must stay apart: --dns2 "" is kept as an empty text, while an
  // address without an option on the command line holds no value at all.
  EXPECT_EQ(plan.addresses[4], "");
  EXPECT_FALSE(plan.addresses[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Watch, ArgumentsAtTheirEdges,
    ::testing::Values(
        ArgumentCase{"watchDefaults", {"watch"}, Outcome::Run, {}},
        ArgumentCase{"watchJsonl", {"watch", "--format", "jsonl", "--interval", "0.5", "--gone-after", "1"}, Outcome::Run, {}},
        ArgumentCase{"watchHasNoCsv", {"watch", "--format", "csv"}, Outcome::Refusal, {"--format of watch is table, jsonl, not \"csv\""}},
        ArgumentCase{"listHasNoJsonl", {"list", "--format", "jsonl"}, Outcome::Refusal, {"--format of list is table, csv, json, openmetrics, not \"jsonl\""}},
        ArgumentCase{"watchTakesNoDevice", {"watch", kMac}, Outcome::Refusal, {"watch takes no DEVICE"}},
        ArgumentCase{"intervalZero", {"watch", "--interval", "0"}, Outcome::Refusal, {"--interval takes a number of seconds above 0 and at most 3600, not \"0\""}},
        ArgumentCase{"intervalOverAnHour", {"watch", "--interval", "3600.5"}, Outcome::Refusal, {"not \"3600.5\""}},
        ArgumentCase{"intervalAnHour", {"watch", "--interval", "3600"}, Outcome::Run, {}},
        ArgumentCase{"intervalWithUnit", {"watch", "--interval", "15s"}, Outcome::Refusal, {"not \"15s\""}},
        ArgumentCase{"goneAfterZero", {"watch", "--gone-after", "0"}, Outcome::Refusal, {"--gone-after takes a whole number of rounds, at least 1, not \"0\""}},
        ArgumentCase{"goneAfterFraction", {"watch", "--gone-after", "1.5"}, Outcome::Refusal, {"not \"1.5\""}},
        ArgumentCase{"watchHasNoExpect", {"watch", "--expect", "2"}, Outcome::Refusal, {"Unknown option 'expect'"}},
        ArgumentCase{"listHasNoInterval", {"list", "--interval", "2"}, Outcome::Refusal, {"Unknown option 'interval'"}},
        ArgumentCase{"checkWebOnList", {"list", "--check-web", "--timeout", "1"}, Outcome::Run, {}},
        ArgumentCase{"checkWebTakesNoValue", {"list", "--check-web=yes"}, Outcome::Refusal, {"Unexpected value after '--check-web'"}},
        ArgumentCase{"showHasNoCheckWeb", {"show", kMac, "--check-web"}, Outcome::Refusal, {"Unknown option 'check-web'"}},
        ArgumentCase{"watchHelp", {"watch", "--help"}, Outcome::Printout,
                     {"Usage: veltrane-cli watch [--format FORMAT] [--interval SECONDS]", "[--gone-after N]", "--gone-after N",
                      "watch and provision end with 0 on either"}}),
    kCaseName);

// Without options a watch looks every 15 seconds and has 3 rounds for --gone-after; changing
// either default changes what users see and fails here.
TEST(ArgumentsAtTheirEdges, watchKeepsItsIntervalAndRounds) {
  const ParsedCommandLine defaults = ParseCommandLine({"veltrane-cli", "watch"});
  const ParsedCommandLine given =
      ParseCommandLine({"veltrane-cli", "watch", "--interval", "0.25", "--gone-after", "5", "--format", "jsonl"});

  ASSERT_TRUE(std::holds_alternative<Invocation>(defaults));
  EXPECT_EQ(std::get<Invocation>(defaults).interval, std::chrono::seconds(15));
  EXPECT_EQ(std::get<Invocation>(defaults).goneAfter, 3u);
  ASSERT_TRUE(std::holds_alternative<Invocation>(given));
  // The fraction has to survive the conversion: 0.25 seconds is 250 ms. Kept in whole seconds it
  // would become 0, below the range the option allows.
  EXPECT_EQ(std::get<Invocation>(given).interval, std::chrono::milliseconds(250));
  EXPECT_EQ(std::get<Invocation>(given).goneAfter, 5u);
  EXPECT_EQ(std::get<Invocation>(given).format, OutputFormat::Jsonl);
}

TEST(ArgumentsAtTheirEdges, aTargetIsKeptInHostByteOrder) {
  const ParsedCommandLine parsed = ParseCommandLine({"veltrane-cli", "list", "--target", "192.168.7.255"});

  ASSERT_TRUE(std::holds_alternative<Invocation>(parsed));
  EXPECT_EQ(std::get<Invocation>(parsed).target, 0xC0A807FFu);
}

// --interface may be repeated, unlike --format or --ip, which are refused when given more than
// once.
TEST(ArgumentsAtTheirEdges, everyCommandTakesInterfacesInTheirOrder) {
  // Each entry is the shortest valid line for its command, because a refusal for another reason,
  // such as set without --dhcp or --static, would stop the test before the interfaces are looked
  // at.
  const std::vector<QStringList> commands{
      {"list"}, {"show", kMac}, {"set", kMac, "--dhcp"}, {"web", kMac},
      {"plan"}, {"apply", "plan.csv"}, {"watch"}};
  for (const QStringList& command : commands) {
    const ParsedCommandLine parsed = ParseCommandLine(
        QStringList{"veltrane-cli"} + command + QStringList{"--interface", "wlan0", "--interface", "eth0"});
    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed)) << command.join(' ').toStdString();
    // The names are kept as typed, wlan0 first; the parser neither sorts them nor checks that the
    // machine has them.
    EXPECT_EQ(std::get<Invocation>(parsed).interfaces, (std::vector<std::string>{"wlan0", "eth0"}));
  }
}

// An empty name and a missing one are told apart: the first is a value that is refused, the second
// is an option left without one. The dots after "[--interface NAME]" in the usage show that it can
// be repeated.
INSTANTIATE_TEST_SUITE_P(
    Interfaces, ArgumentsAtTheirEdges,
    ::testing::Values(
        ArgumentCase{"interfaceEmpty", {"list", "--interface", ""}, Outcome::Refusal, {"--interface takes an interface's name, not \"\""}},
        ArgumentCase{"interfaceWithoutName", {"watch", "--interface"}, Outcome::Refusal, {"Missing value after '--interface'"}},
        ArgumentCase{"interfaceInHelp", {"show", "--help"}, Outcome::Printout,
                     {"[--interface NAME]...", "--interface NAME", "send only on this network interface"}}),
    kCaseName);

// Holds the whole command line, program name included, unlike the tables above whose test adds it.
struct FormatDefault {
  const char* name;
  QStringList arguments;
  OutputFormat format;

  friend void PrintTo(const FormatDefault& test, std::ostream* out) { *out << test.name; }
};

class EachCommandsFormat : public ::testing::TestWithParam<FormatDefault> {};

// Without --format a command gets the first of its own formats, so the default is not the same
// everywhere: Table for list, Text for set. Reordering a command's formats therefore changes what
// it prints by default.
TEST_P(EachCommandsFormat, isTheGivenOneOrTheCommandsFirst) {
  const ParsedCommandLine parsed = ParseCommandLine(GetParam().arguments);

  ASSERT_TRUE(std::holds_alternative<Invocation>(parsed));
  EXPECT_EQ(std::get<Invocation>(parsed).format, GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, EachCommandsFormat,
    ::testing::Values(FormatDefault{"listByDefault", {"veltrane-cli", "list"}, OutputFormat::Table},
                      FormatDefault{"listAsMetrics", {"veltrane-cli", "list", "--format", "openmetrics"}, OutputFormat::OpenMetrics},
                      FormatDefault{"setByDefault", {"veltrane-cli", "set", kMac, "--dhcp"}, OutputFormat::Text},
                      FormatDefault{"setAsJson", {"veltrane-cli", "set", kMac, "--dhcp", "--format", "json"}, OutputFormat::Json}),
    [](const auto& test) { return std::string(test.param.name); });

struct DetailsCase {
  const char* name;
  std::vector<const char*> args;
  bool details;
};

class DetailsSwitch : public ::testing::TestWithParam<DetailsCase> {};

// Checks the value and not only the acceptance, in both directions: a switch that was always on
// would pass a test that only gave it.
TEST_P(DetailsSwitch, asksForTheDetailsOnlyWhereGiven) {
  QStringList arguments{"veltrane-cli"};
  for (const char* arg : GetParam().args) arguments << QString::fromUtf8(arg);

  const ParsedCommandLine parsed = ParseCommandLine(arguments);

  ASSERT_TRUE(std::holds_alternative<Invocation>(parsed));
  EXPECT_EQ(std::get<Invocation>(parsed).details, GetParam().details);
}

// In the last row --details stands between two options that take values. If it took one itself, it
// would swallow "--expect" and leave "3" behind as a device, which list refuses.
INSTANTIATE_TEST_SUITE_P(Cases, DetailsSwitch,
                         ::testing::Values(DetailsCase{"listAlone", {"list"}, false},
                                           DetailsCase{"listWithDetails", {"list", "--details"}, true},
                                           DetailsCase{"amongTheOthers", {"list", "--format", "csv", "--details", "--expect", "3"}, true}),
                         kCaseName);

}  // namespace
}  // namespace veltrane::cli
