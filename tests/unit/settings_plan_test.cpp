// SPDX-License-Identifier: MIT
// A plan of network settings: its rows as written and read back, each fault of a row told
// with its line, and the faults of the plan as a whole against the devices listed.
#include "inventory/settings_plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace veltrane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Follows a plan from rows to CSV text, back to rows, and on to a check against the listed
// devices. PlanHeaderLine and PlanLine write the text, and ReadPlan returns either the rows or one
// PlanFault with its line and reason. CheckPlan takes rows and returns sentences about what they
// cannot all have, among themselves or beside other devices. One table covers the faults of
// reading, built largely on kHeader and kRowA, and another the findings of the check.
const std::string kHeader = "mac,name,protocol,ip,mask,gateway,dns1,dns2\r\n";
constexpr MacAddress kMacA{0x02, 0x4e, 0x56, 0x00, 0x30, 0x01};
constexpr MacAddress kMacB{0x02, 0x4e, 0x56, 0x00, 0x30, 0x02};
constexpr MacAddress kMacC{0x02, 0x4e, 0x56, 0x00, 0x30, 0x03};

TEST(PlanLines, writeTheHeaderAndEachRowAsCsv) {
  const PlanRow row{0, kMacA, "=Cam, \"one\"", 0, {"10.0.0.5", "255.255.255.0", "", "10.0.0.1", ""}};
  EXPECT_EQ(PlanHeaderLine(), kHeader);
  // The comma and the quotes force a quoted cell with inner quotes doubled, and the leading = gets
  // an apostrophe so that a spreadsheet does not run it as a formula. The blank gateway and second
  // DNS server stay as empty cells, which keeps the count at eight.
  EXPECT_EQ(PlanLine(row), "02:4e:56:00:30:01,\"'=Cam, \"\"one\"\"\",static,10.0.0.5,255.255.255.0,,10.0.0.1,\r\n");
  EXPECT_EQ(PlanProtocolText(1), "dhcp");
  // A protocol without a word of its own is written as its number.
  EXPECT_EQ(PlanProtocolText(7), "7");
}

TEST(ReadPlan, readsBackWhatIsWritten) {
  const PlanRow a{0, kMacA, "=Cam, \"one\"", 0, {"10.0.0.5", "255.255.255.0", "", "10.0.0.1", ""}};
  const PlanRow b{0, kMacB, "Cam\ntwo", 1, {"", "", "", "", ""}};
  const auto read = ReadPlan(PlanHeaderLine() + PlanLine(a) + PlanLine(b));
  // std::get below would throw if a fault came back. The reason is fetched only when the assertion
  // fails, when the variant does hold a PlanFault.
  ASSERT_TRUE(std::holds_alternative<std::vector<PlanRow>>(read)) << std::get<PlanFault>(read).reason;
  const auto& rows = std::get<std::vector<PlanRow>>(read);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].line, 2u);
  EXPECT_EQ(rows[0].mac, a.mac);
  // The apostrophe added in writing is taken off again.
  EXPECT_EQ(rows[0].name, a.name);
  EXPECT_EQ(rows[0].protocol, 0);
  EXPECT_EQ(rows[0].addresses, a.addresses);
  EXPECT_EQ(rows[1].line, 3u);
  // The line break inside the quoted name must survive, and must not end the row.
  EXPECT_EQ(rows[1].name, b.name);
  EXPECT_EQ(rows[1].protocol, 1);
}

struct FaultCase {
  const char* name;
  std::string text;
  // 0 where the plan is empty and there is no line to point at.
  std::size_t line;
  const char* reason;
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class ReadPlanFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ReadPlanFaultTest, tellsTheFaultWithItsLine) {
  const auto read = ReadPlan(GetParam().text);
  // Stops the test here if rows were read, since std::get would throw on them.
  ASSERT_TRUE(std::holds_alternative<PlanFault>(read));
  EXPECT_EQ(std::get<PlanFault>(read).line, GetParam().line);
  EXPECT_EQ(std::get<PlanFault>(read).reason, GetParam().reason);
}

const std::string kRowA = "02:4e:56:00:30:01,a,static,10.0.0.5,255.255.255.0,,,\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, ReadPlanFaultTest,
    ::testing::Values(
        FaultCase{"empty", "", 0, "the plan is empty: its first line is the header mac,name,protocol,ip,mask,gateway,dns1,dns2"},
        FaultCase{"onlyBlankLines", "\r\n\n", 0, "the plan is empty: its first line is the header mac,name,protocol,ip,mask,gateway,dns1,dns2"},
        FaultCase{"noMacColumn", "name,ip\r\na,10.0.0.5\r\n", 1,
                  "the header has no column mac: the first line is a header such as mac,name,protocol,ip,mask,gateway,dns1,dns2"},
        FaultCase{"columnTwice", "mac,ip,location,ip\r\n02:4e:56:00:30:01,10.0.0.5,hall,10.0.0.6\r\n", 1,
                  "the column ip is in the header twice: the first line is a header such as mac,name,protocol,ip,mask,gateway,dns1,dns2"},
        FaultCase{"tooManyCellsForAShortHeader", "mac,ip\r\n02:4e:56:00:30:01,10.0.0.5,x\r\n", 2,
                  "3 cells, not the 2 of the header"},
        FaultCase{"headerOnly", kHeader, 1, "the plan has no device rows"},
        FaultCase{"badCsv", kHeader + kRowA + "02:4e:56:00:30:02,\"b,static\r\n", 3, "a quoted cell that is never closed"},
        FaultCase{"tooFewCells", kHeader + "02:4e:56:00:30:01,a,static\r\n", 2, "3 cells, not the 8 of the header"},
        FaultCase{"badMac", kHeader + "02:4e:56:00:30,a,static,10.0.0.5,255.255.255.0,,,\r\n", 2,
                  "mac \"02:4e:56:00:30\" is not a MAC address (six two-digit hexadecimal numbers joined by colons or dashes)"},
        FaultCase{"macTwice", kHeader + kRowA + "\r\n02-4E-56-00-30-01,again,dhcp,,,,,\r\n", 4,
                  "the MAC address 02:4e:56:00:30:01 is on line 2 already"},
        FaultCase{"badProtocol", kHeader + "02:4e:56:00:30:01,a,Static IP,10.0.0.5,255.255.255.0,,,\r\n", 2,
                  "protocol \"Static IP\" is neither static nor dhcp"},
        FaultCase{"badIp", kHeader + "02:4e:56:00:30:01,a,static,10.0.0.256,255.255.255.0,,,\r\n", 2,
                  "ip \"10.0.0.256\" is not an IPv4 address in dotted decimal (four numbers of 0 to 255, no leading zeros)"},
        FaultCase{"badIpBehindALocation", "location,ip,mac\r\nhall,10.0.0.256,02:4e:56:00:30:01\r\n", 2,
                  "ip \"10.0.0.256\" is not an IPv4 address in dotted decimal (four numbers of 0 to 255, no leading zeros)"},
        FaultCase{"badGateway", kHeader + "02:4e:56:00:30:01,a,static,10.0.0.5,255.255.255.0,10.0.0.01,,\r\n", 2,
                  "gateway \"10.0.0.01\" is not an IPv4 address in dotted decimal (four numbers of 0 to 255, no leading zeros)"},
        FaultCase{"badDns2AfterAQuotedNameOverTwoLines",
                  kHeader + "02:4e:56:00:30:01,\"a\r\nb\",static,10.0.0.5,255.255.255.0,,,x\r\n", 2,
                  "dns2 \"x\" is not an IPv4 address in dotted decimal (four numbers of 0 to 255, no leading zeros)"},
        FaultCase{"forceNeitherYesNorEmpty", "mac,ip,force\r\n02:4e:56:00:30:01,10.0.0.5,yes\r\n02:4e:56:00:30:02,,no\r\n", 3,
                  "force \"no\" is neither yes nor empty"},
        FaultCase{"forceTwice", "mac,force,force\r\n02:4e:56:00:30:01,yes,yes\r\n", 1,
                  "the column force is in the header twice: the first line is a header such as mac,name,protocol,ip,mask,gateway,dns1,dns2"}),
    [](const auto& test) { return std::string(test.param.name); });

// A plan as an installer keeps it: the columns in any order, some left out, others of its
// own, cells left empty; what it does not give stays as the device reports it.
struct ReadCase {
  const char* name;
  std::string text;
  std::string name0;  // the first row's name
  std::optional<std::uint8_t> protocol;
  std::array<std::string, 5> addresses;
  bool force = false;
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class ReadPlanColumns : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadPlanColumns, readsWhatTheHeaderNamesWhereverItIs) {
  const ReadCase& c = GetParam();
  const auto read = ReadPlan(c.text);
  ASSERT_TRUE(std::holds_alternative<std::vector<PlanRow>>(read)) << std::get<PlanFault>(read).reason;
  const auto& rows = std::get<std::vector<PlanRow>>(read);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].mac, kMacA);
  EXPECT_EQ(rows[0].line, 2u);
  EXPECT_EQ(rows[0].name, c.name0);
  EXPECT_EQ(rows[0].protocol, c.protocol);
  EXPECT_EQ(rows[0].addresses, c.addresses);
  EXPECT_EQ(rows[0].force, c.force);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadPlanColumns,
    ::testing::Values(
        ReadCase{"macIpLocation", "mac,ip,location\r\n02:4e:56:00:30:01,10.0.0.5,Hall 2\r\n", "", std::nullopt,
                 {"10.0.0.5", "", "", "", ""}},
        ReadCase{"anyOrder", "dns1,location,ip,name,mac,mask,protocol\r\n10.0.0.1,roof,10.0.0.5,Cam,02:4e:56:00:30:01,"
                 "255.255.255.0,static\r\n",
                 "Cam", 0, {"10.0.0.5", "255.255.255.0", "", "10.0.0.1", ""}},
        ReadCase{"byteOrderMark", "\xEF\xBB\xBFmac,ip\n02:4e:56:00:30:01,10.0.0.5\n", "", std::nullopt,
                 {"10.0.0.5", "", "", "", ""}},
        ReadCase{"emptyCellsKeep", kHeader + "02:4e:56:00:30:01,,,,255.0.0.0,,,\r\n", "", std::nullopt,
                 {"", "255.0.0.0", "", "", ""}},
        ReadCase{"onlyTheMac", "mac,room\r\n02:4e:56:00:30:01,12\r\n", "", std::nullopt, {"", "", "", "", ""}},
        ReadCase{"forceYes", "force,mac,ip\r\nyes,02:4e:56:00:30:01,10.0.0.5\r\n", "", std::nullopt,
                 {"10.0.0.5", "", "", "", ""}, true},
        ReadCase{"forceEmpty", "mac,ip,force\r\n02:4e:56:00:30:01,10.0.0.5,\r\n", "", std::nullopt,
                 {"10.0.0.5", "", "", "", ""}, false}),
    [](const auto& test) { return std::string(test.param.name); });

// The same x would be a fault in a static row; under dhcp the address cells are not judged.
TEST(ReadPlan, leavesTheAddressesOfADhcpRowUnread) {
  const auto read = ReadPlan(kHeader + "02:4e:56:00:30:01,a,dhcp,x,,,,\r\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<PlanRow>>(read));
}

// Name, gateway and DNS servers stay blank and the mask is fixed, because the cases for CheckPlan
// turn on line, MAC and IP address.
PlanRow Static(std::size_t line, const MacAddress& mac, const char* ip) {
  return {line, mac, "", 0, {ip, "255.255.255.0", "", "", ""}};
}

// The unnamed namespace keeps this type apart from the CheckCase of the settings check tests.
struct CheckCase {
  const char* name;
  std::vector<PlanRow> rows;
  std::vector<ListedDevice> listed;
  std::vector<std::string> findings;
  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class CheckPlanTest : public ::testing::TestWithParam<CheckCase> {};

// Each finding with its line, and marked where it is about other rows too.
std::vector<std::string> Said(const std::vector<PlanFinding>& findings) {
  std::vector<std::string> said;
  for (const PlanFinding& f : findings) said.push_back(LineText(f) + (f.ofRowAlone ? "" : " [other rows too]"));
  return said;
}

TEST_P(CheckPlanTest, findsWhatTheRowsCannotAllHave) {
  EXPECT_EQ(Said(CheckPlan(GetParam().rows, GetParam().listed)), GetParam().findings);
}

const std::vector<ListedDevice> kListed{{kMacA, "A", "10.0.0.90"}, {kMacB, "B", "10.0.0.90"},
                                        {kMacC, "C", "10.0.0.7"}, {kMacC, "C", "10.0.0.7"}};

INSTANTIATE_TEST_SUITE_P(
    Table, CheckPlanTest,
    ::testing::Values(
        CheckCase{"sound", {Static(2, kMacA, "10.0.0.5"), Static(3, kMacB, "10.0.0.6")}, kListed, {}},
        CheckCase{"aDeviceKeepingTheFactoryAddressOthersLeave",
                  {Static(2, kMacA, "10.0.0.90"), Static(3, kMacB, "10.0.0.6")}, kListed, {}},
        CheckCase{"twoRowsOneIp", {Static(2, kMacA, "10.0.0.5"), Static(3, kMacB, "10.0.0.5")}, kListed,
                  {"Line 3: the IP address 10.0.0.5 is on line 2 too. [other rows too]"}},
        CheckCase{"theIpOfADeviceOutsideThePlanHeardTwiceToldOnce", {Static(2, kMacA, "10.0.0.7")}, kListed,
                  {"Line 2: the IP address 10.0.0.7 is kept by C (02:4e:56:00:30:03), which the plan leaves as it is."}},
        CheckCase{"theIpOfAPlannedDeviceThatMovesAway",
                  {Static(2, kMacA, "10.0.0.7"), Static(3, kMacC, "10.0.0.8")}, kListed, {}},
        CheckCase{"dhcpRowsHoldNoAddress",
                  {{2, kMacA, "", 1, {"10.0.0.5", "", "", "", ""}}, Static(3, kMacB, "10.0.0.5")}, kListed, {}},
        CheckCase{"unknownMac", {Static(2, MacAddress{0x02, 0, 0, 0, 0, 9}, "10.0.0.5")}, kListed,
                  {"Line 2: no listed device has the MAC address 02:00:00:00:00:09."}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace veltrane
