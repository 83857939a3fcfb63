// SPDX-License-Identifier: MIT
// veltrane-cli's apply over the fake socket layer: the requests each row costs, a row whose
// device missed the rediscovery before it, the stop at a failure, a dry run and the plan's
// check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/unit/cli_command_test.h"

namespace veltrane::cli {
namespace {

using namespace std::chrono_literals;
using fakes::Announcement;
using fakes::NetworkInfoReply;
using fakes::SetNetworkInfoReply;
using fakes::SystemInfoReply;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

constexpr char kHeader[] = "mac,name,protocol,ip,mask,gateway,dns1,dns2\r\n";

using fakes::Camera;
using fakes::CameraText;

// A plan row giving camera `n` the address `ip` and the cameras' other settings.
std::string Row(int n, const char* ip) {
  return CameraText(n) + ",,static," + ip + ",255.0.0.0,10.0.0.1,10.0.0.1,\r\n";
}

class CliApplyTest : public CliCommandTest {
 protected:
  void AddCameras(int count, bool addressEach = false) { fakes::AddCameras(scripted, count, addressEach); }
  std::vector<std::string> Updates() const { return fakes::Updates(sockets); }

  ExitStatus Apply(const std::string& plan) {
    // A file of its own for each test, which may run beside the others.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("veltrane_apply_") + test->test_suite_name() + "_" + test->name() + ".csv";
    std::replace(name.begin(), name.end(), '/', '_');
    path_ = (std::filesystem::path(::testing::TempDir()) / name).string();
    std::ofstream(path_, std::ios::binary) << plan;
    invocation.command = Command::Apply;
    invocation.apply.path = path_;
    return Run(RunApply);
  }

  ~CliApplyTest() override {
    if (!path_.empty()) std::filesystem::remove(path_);
  }

  std::vector<std::string> OutLines() const {
    std::vector<std::string> lines;
    std::string line;
    for (std::istringstream text(out.str()); std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  std::string path_;
};

// Before anything is sent each row's device is asked for its details once, and the devices
// are found again once for the check at sending; then each row costs its update and the
// network information of its device alone, which confirms it.
TEST_F(CliApplyTest, eachRowCostsOneDetailsQueryBeforeAndOneNetworkQueryAfterItsUpdate) {
  AddCameras(2);
  TakeUpdates();

  EXPECT_EQ(Apply(kHeader + Row(1, "10.0.1.1") + Row(2, "10.0.1.2")), ExitStatus::Success) << errors.str();

  EXPECT_THAT(SentCommands(), ElementsAre(0, 16, 18, 16, 18, 0, 19, 18, 19, 18));
  EXPECT_EQ(errors.str(), "");
  EXPECT_THAT(OutLines(), ::testing::IsSupersetOf({"  " + CameraText(1) + "  applied and confirmed",
                                                   "  " + CameraText(2) + "  applied and confirmed"}));
}

// A plan's rows are checked against the workstation's interfaces as they were looked up once
// for the plan: a plan of more rows looks them up no more often.
TEST_F(CliApplyTest, looksTheInterfacesUpNoMoreOftenForMoreRows) {
  struct PlanRun final : CliApplyTest {
    void TestBody() override {}
    int LookupsFor(int rows) {
      sockets.interfaces = {{.index = fakes::FakeSocketLayer::kDefaultInterface, .name = "eth0",
                             .address = 0x0A000005, .netmask = 0xFF000000, .up = true, .loopback = false,
                             .broadcasts = true}};
      AddCameras(rows, true);
      TakeUpdates();
      std::string plan = kHeader;
      for (int n = 1; n <= rows; ++n) plan += Row(n, ("10.0.1." + std::to_string(n)).c_str());
      EXPECT_EQ(Apply(plan), ExitStatus::Success) << errors.str();
      return sockets.interfaceLookups();
    }
  };

  EXPECT_EQ(PlanRun().LookupsFor(5), PlanRun().LookupsFor(1));
}

// Restarting with its new address, the first camera is the first to answer the rediscovery
// after its update, which ends there; the second, which answers late, is still updated from
// what its details query found before anything was sent.
TEST_F(CliApplyTest, aRowWhoseDeviceMissedTheRediscoveryBeforeItIsStillUpdated) {
  AddCameras(2);
  TakeUpdates();
  const auto answer = sockets.onSend;
  sockets.onSend = [&](const fakes::FakeSocketLayer::Sent& request) {
    // Silent to discovery from the first camera's update until its own.
    if (request.bytes[0] == 19) scripted.devices()[1].delay = request.bytes[11] == 1 ? 3s : 5ms;
    answer(request);
  };

  EXPECT_EQ(Apply(kHeader + Row(1, "10.0.1.1") + Row(2, "10.0.1.2")), ExitStatus::Success) << errors.str();

  EXPECT_THAT(OutLines(), ::testing::IsSupersetOf({"  " + CameraText(2) + "  applied and confirmed"}));
  const std::vector<int> commands = SentCommands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), 0), 2) << "no discovery of its own";
}

// How the second of three rows fails, and what becomes of the third.
struct FailureCase {
  const char* name;
  std::function<void(fakes::ScriptedDevices&, fakes::FakeSocketLayer&)> fault;  // of the second camera's update
  bool keepGoing;
  const char* secondRow;
  std::vector<int> updated;  // the cameras that were sent an update
  const char* thirdRow;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class CliApplyFailure : public CliApplyTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CliApplyFailure, stopsAtTheFirstFailureUnlessToldToKeepGoing) {
  const FailureCase& c = GetParam();
  AddCameras(3);
  TakeUpdates();
  c.fault(scripted, sockets);
  invocation.apply.keepGoing = c.keepGoing;

  EXPECT_EQ(Apply(kHeader + Row(1, "10.0.1.1") + Row(2, "10.0.1.2") + Row(3, "10.0.1.3")),
            ExitStatus::DevicesFailed);

  const auto lines = OutLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(lines.end() - 4, lines.end()),
              ElementsAre("Summary:", "  " + CameraText(1) + "  applied and confirmed",
                          "  " + CameraText(2) + "  " + c.secondRow, "  " + CameraText(3) + "  " + c.thirdRow));
  std::vector<int> updated;
  for (const auto& sent : sockets.sent()) {
    if (sent.bytes[0] == 19) updated.push_back(sent.bytes[11]);
  }
  EXPECT_EQ(updated, c.updated);
  // The failure's message names its line and MAC address.
  EXPECT_THAT(errors.str(), ::testing::StartsWith("veltrane-cli: line 3, " + CameraText(2) + " (Cam-02): "));
}

void Refuses(fakes::ScriptedDevices& devices, fakes::FakeSocketLayer&) {
  devices.devices()[1].replies[19] = SetNetworkInfoReply(Camera(2), 1);
}
// Silent to its update, and it keeps its settings.
void IsSilent(fakes::ScriptedDevices& devices, fakes::FakeSocketLayer& sockets) {
  devices.devices()[1].replies.erase(19);
  const fakes::Bytes kept = devices.devices()[1].replies[18];
  const auto answer = sockets.onSend;
  sockets.onSend = [&devices, answer, kept](const fakes::FakeSocketLayer::Sent& request) {
    answer(request);
    devices.devices()[1].replies[18] = kept;
  };
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliApplyFailure,
    ::testing::Values(
        FailureCase{"refusedStops", Refuses, false, "refused by the device: Set network info failed!", {1, 2},
                    "not reached"},
        FailureCase{"refusedKeepGoing", Refuses, true, "refused by the device: Set network info failed!",
                    {1, 2, 3}, "applied and confirmed"},
        FailureCase{"noAnswerStops", IsSilent, false, "no answer: Time out:Set network info!", {1, 2},
                    "not reached"},
        FailureCase{"noAnswerKeepGoing", IsSilent, true, "no answer: Time out:Set network info!", {1, 2, 3},
                    "applied and confirmed"}),
    [](const auto& test) { return std::string(test.param.name); });

// A line a row, with only the settings that change.
TEST_F(CliApplyTest, dryRunPrintsEachRowsChangeAndSendsNothing) {
  AddCameras(2);
  invocation.settings.dryRun = true;

  EXPECT_EQ(Apply(std::string(kHeader) + CameraText(1) + ",Cam-01,static,10.0.1.1,255.0.0.0,10.0.0.1,10.0.0.1,\r\n" +
                  CameraText(2) + ",Cam-02,static,10.0.0.90,255.0.0.0,10.0.0.1,10.0.0.1,\r\n"),
            ExitStatus::Success)
      << errors.str();

  EXPECT_THAT(OutLines(), ElementsAre("line 2, " + CameraText(1) + " (Cam-01): IP address: 10.0.0.90 → 10.0.1.1",
                                      "line 3, " + CameraText(2) + " (Cam-02): no change", "Dry run: nothing sent."));
  EXPECT_THAT(SentCommands(), ::testing::Not(::testing::Contains(19)));
}

// A plan the check finds fault with: exit 2, every finding, and nothing sent.
struct CheckedCase {
  const char* name;
  std::string rows;
  std::string errors;  // the whole error stream
  friend void PrintTo(const CheckedCase& c, std::ostream* os) { *os << c.name; }
};

class CliApplyChecked : public CliApplyTest, public ::testing::WithParamInterface<CheckedCase> {};

TEST_P(CliApplyChecked, isRefusedWithEveryFindingAndNothingSent) {
  AddCameras(2);

  EXPECT_EQ(Apply(kHeader + GetParam().rows), ExitStatus::BadCommandLine);

  EXPECT_EQ(errors.str(), GetParam().errors);
  EXPECT_THAT(SentCommands(), ::testing::Not(::testing::Contains(19)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliApplyChecked,
    ::testing::Values(
        CheckedCase{"unknownMac", Row(1, "10.0.1.1") + Row(9, "10.0.1.2"),
                    "veltrane-cli: the check of the plan finds:\n"
                    "  Line 3: no listed device has the MAC address 02:4e:56:00:40:09.\n"
                    "veltrane-cli: nothing sent; --force sends the plan all the same\n"},
        // The heading shows the name the device reports; the plan's is a finding.
        CheckedCase{"nameOfAnotherDevice",
                    Row(1, "10.0.1.1") + CameraText(2) + ",Cam-01,static,10.0.1.2,255.0.0.0,10.0.0.1,10.0.0.1,\r\n",
                    "veltrane-cli: the check of the plan finds:\n"
                    "  Line 3: the plan names the device \"Cam-01\", but the device of 02:4e:56:00:40:02 reports "
                    "the name \"Cam-02\".\n"
                    "veltrane-cli: nothing sent; --force sends the plan all the same\n"},
        CheckedCase{"duplicateIp", Row(1, "10.0.1.1") + Row(2, "10.0.1.1"),
                    "veltrane-cli: the check of the plan finds:\n"
                    "  Line 3: the IP address 10.0.1.1 is on line 2 too.\n"
                    "veltrane-cli: nothing sent; --force sends the plan all the same\n"},
        // The settings check's findings of each row come first, then the plan's own.
        CheckedCase{"settingsCheck", Row(1, "10.255.255.255") + Row(2, "10.0.1.2") + Row(7, "10.0.1.7"),
                    "veltrane-cli: the check of the plan finds:\n"
                    "  Line 2: The IP address 10.255.255.255 is the broadcast address of its own "
                    "subnet (mask 255.0.0.0).\n"
                    "  Line 4: no listed device has the MAC address 02:4e:56:00:40:07.\n"
                    "veltrane-cli: nothing sent; --force sends the plan all the same\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// A plan row of camera `n` with its own IP address and mask.
std::string RowMasked(int n, const std::string& ip, const char* mask) {
  return CameraText(n) + ",,static," + ip + "," + mask + ",10.0.0.1,10.0.0.1,\r\n";
}

// The gateway 10.0.0.1 of the cameras is outside 11.0.0.0/8.
std::string OutsideItsGateway(int n) { return Row(n, ("11.0.0." + std::to_string(n)).c_str()); }
std::string BrokenMask(int n) { return RowMasked(n, "10.0.1." + std::to_string(n), "255.0.255.0"); }

constexpr char kGatewayKind[] =
    "The default gateway is outside the subnet of the IP address: the device could not reach it.";
constexpr char kMaskKind[] =
    "The subnet mask is not a valid mask: its ones must all come before its zeros (as in 255.255.255.0).";

// Findings that several rows share are printed once with their lines; a row's own as it is.
struct GroupedCase {
  const char* name;
  std::string rows;
  std::vector<std::string> findings;  // the lines between the check's first and last
  bool dryRun = false;
  friend void PrintTo(const GroupedCase& c, std::ostream* os) { *os << c.name; }
};

class CliApplyGrouped : public CliApplyTest, public ::testing::WithParamInterface<GroupedCase> {};

TEST_P(CliApplyGrouped, printsAKindManyRowsShareOnce) {
  AddCameras(7);
  invocation.settings.dryRun = GetParam().dryRun;

  EXPECT_EQ(Apply(kHeader + GetParam().rows), ExitStatus::BadCommandLine);

  std::vector<std::string> expected{"veltrane-cli: the check of the plan finds:"};
  for (const std::string& finding : GetParam().findings) expected.push_back("  " + finding);
  expected.push_back("veltrane-cli: nothing sent; --force sends the plan all the same");
  std::vector<std::string> lines;
  std::string line;
  for (std::istringstream text(errors.str()); std::getline(text, line);) lines.push_back(line);
  EXPECT_EQ(lines, expected);
  EXPECT_THAT(SentCommands(), ::testing::Not(::testing::Contains(19)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliApplyGrouped,
    ::testing::Values(
        GroupedCase{"allRowsShareOne", OutsideItsGateway(1) + OutsideItsGateway(2) + OutsideItsGateway(3),
                    {std::string("Lines 2-4 (3 rows): ") + kGatewayKind}},
        GroupedCase{"twoKindsOfDifferentRows",
                    OutsideItsGateway(1) + BrokenMask(2) + OutsideItsGateway(3) + BrokenMask(4),
                    {std::string("Lines 2, 4 (2 rows): ") + kGatewayKind, std::string("Lines 3, 5 (2 rows): ") + kMaskKind}},
        GroupedCase{"uniqueFindingsAsTheyAre", OutsideItsGateway(1) + BrokenMask(2) + Row(3, "10.0.1.3"),
                    {"Line 2: The default gateway 10.0.0.1 is outside the subnet of the IP address (11.0.0.1 with "
                     "mask 255.0.0.0): the device could not reach it.",
                     "Line 3: The subnet mask 255.0.255.0 is not a valid mask: its ones must all come before its "
                     "zeros (as in 255.255.255.0)."}},
        GroupedCase{"linesWithGaps",
                    OutsideItsGateway(1) + OutsideItsGateway(2) + OutsideItsGateway(3) + Row(4, "10.0.1.4") +
                        Row(5, "10.0.1.5") + OutsideItsGateway(6),
                    {std::string("Lines 2-4, 7 (4 rows): ") + kGatewayKind}},
        // The plan's own findings too, after the rows'; one that names another row is its own.
        GroupedCase{"sharedAndUniqueFindingsOfThePlan",
                    OutsideItsGateway(1) + OutsideItsGateway(2) + Row(8, "10.0.1.8") + Row(9, "10.0.1.9") +
                        Row(3, "10.0.1.9"),
                    {std::string("Lines 2-3 (2 rows): ") + kGatewayKind,
                     "Lines 4-5 (2 rows): no listed device has the MAC address of the row.",
                     "Line 6: the IP address 10.0.1.9 is on line 5 too."}},
        GroupedCase{"inTheDryRunToo", OutsideItsGateway(1) + OutsideItsGateway(2), {std::string("Lines 2-3 (2 rows): ") + kGatewayKind},
                    true}),
    [](const auto& test) { return std::string(test.param.name); });

// A plan with the column force, and a row of camera `n` with its name, address and force.
constexpr char kForceHeader[] = "mac,name,ip,mask,gateway,force\r\n";
std::string ForceRow(int n, const std::string& name, const std::string& ip, const char* force) {
  return CameraText(n) + "," + name + "," + ip + ",255.0.0.0,10.0.0.1," + force + "\r\n";
}

// A row's force sends it despite the findings about it alone; the others still stop the plan,
// and the identity of its device is never forced.
struct ForcedCase {
  const char* name;
  std::string rows;
  ExitStatus status;
  std::vector<std::string> updated;  // the cameras sent an update, and their addresses
  std::vector<std::string> findings;
  friend void PrintTo(const ForcedCase& c, std::ostream* os) { *os << c.name; }
};

class CliApplyForced : public CliApplyTest, public ::testing::WithParamInterface<ForcedCase> {};

TEST_P(CliApplyForced, sendsAForcedRowDespiteItsOwnFindingsAlone) {
  AddCameras(3, true);
  TakeUpdates();

  EXPECT_EQ(Apply(kForceHeader + GetParam().rows), GetParam().status) << errors.str();

  EXPECT_EQ(Updates(), GetParam().updated);
  for (const std::string& finding : GetParam().findings) EXPECT_THAT(errors.str(), HasSubstr("\n  " + finding + "\n"));
  EXPECT_EQ(errors.str().find("nothing sent") == std::string::npos, !GetParam().updated.empty()) << errors.str();
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliApplyForced,
    ::testing::Values(
        ForcedCase{"amongSoundRows",
                   ForceRow(1, "", "10.0.1.1", "") + ForceRow(2, "", "11.0.0.2", "yes") + ForceRow(3, "", "10.0.1.3", ""),
                   ExitStatus::Success,
                   {"1 10.0.1.1", "2 11.0.0.2", "3 10.0.1.3"},
                   {"Line 3 (forced): The default gateway 10.0.0.1 is outside the subnet of the IP address (11.0.0.2 "
                    "with mask 255.0.0.0): the device could not reach it."}},
        ForcedCase{"amongOthersThatStop",
                   ForceRow(1, "", "11.0.0.1", "yes") + ForceRow(2, "", "11.0.0.2", "") + ForceRow(3, "", "11.0.0.3", ""),
                   ExitStatus::BadCommandLine,
                   {},
                   {"Line 2 (forced): The default gateway 10.0.0.1 is outside the subnet of the IP address (11.0.0.1 "
                    "with mask 255.0.0.0): the device could not reach it.",
                    std::string("Lines 3-4 (2 rows): ") + kGatewayKind}},
        // The plan's finding about the row alone is forced; one about two rows is not.
        ForcedCase{"aMacNoDeviceHas", ForceRow(1, "", "10.0.1.1", "") + ForceRow(9, "", "10.0.1.9", "yes"),
                   ExitStatus::DevicesFailed, {"1 10.0.1.1"},
                   {"Line 3 (forced): no listed device has the MAC address 02:4e:56:00:40:09."}},
        ForcedCase{"anAddressOfTwoRows",
                   ForceRow(1, "", "10.0.1.1", "yes") + ForceRow(2, "", "10.0.1.1", "yes"), ExitStatus::BadCommandLine,
                   {}, {"Line 3: the IP address 10.0.1.1 is on line 2 too."}},
        ForcedCase{"aNameOfAnotherDevice", ForceRow(2, "Cam-01", "10.0.1.2", "yes"), ExitStatus::BadCommandLine, {},
                   {"Line 2: the plan names the device \"Cam-01\", but the device of 02:4e:56:00:40:02 reports the "
                    "name \"Cam-02\"."}}),
    [](const auto& test) { return std::string(test.param.name); });

// A plan that cannot be read: exit 2 before anything is sent, the reason after the file's path
// ("PLAN" below) and its line.
struct UnreadCase {
  const char* name;
  std::string text;
  std::string error;
  friend void PrintTo(const UnreadCase& c, std::ostream* os) { *os << c.name; }
};

class CliApplyUnread : public CliApplyTest, public ::testing::WithParamInterface<UnreadCase> {};

TEST_P(CliApplyUnread, isRefusedWithItsReasonBeforeAnythingIsSent) {
  AddCameras(2);

  EXPECT_EQ(Apply(GetParam().text), ExitStatus::BadCommandLine);

  std::string error = GetParam().error;
  error.replace(error.find("PLAN"), 4, path_);
  EXPECT_EQ(errors.str(), error);
  EXPECT_THAT(sockets.sent(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliApplyUnread,
    ::testing::Values(
        UnreadCase{"emptyFile", "",
                   "veltrane-cli: PLAN: the plan is empty: its first line is the header "
                   "mac,name,protocol,ip,mask,gateway,dns1,dns2; nothing sent\n"},
        UnreadCase{"badCsv", kHeader + Row(1, "10.0.1.1") + CameraText(2) + ",\"Cam,static\r\n",
                   "veltrane-cli: PLAN line 3: a quoted cell that is never closed; nothing sent\n"},
        UnreadCase{"badAddress", kHeader + Row(1, "10.0.1.1") + Row(2, "10.0.1.256"),
                   "veltrane-cli: PLAN line 3: ip \"10.0.1.256\" is not an IPv4 address in dotted "
                   "decimal (four numbers of 0 to 255, no leading zeros); nothing sent\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// With --force an unknown row is sent nothing and fails; the rows before it are applied.
TEST_F(CliApplyTest, forceSendsTheRowsAndAnUnknownDeviceFailsItsRow) {
  AddCameras(1);
  TakeUpdates();
  invocation.settings.force = true;

  EXPECT_EQ(Apply(kHeader + Row(1, "10.0.1.1") + Row(9, "10.0.1.9")), ExitStatus::DevicesFailed);

  EXPECT_THAT(OutLines(), ::testing::IsSupersetOf({"  " + CameraText(1) + "  applied and confirmed",
                                                   "  " + CameraText(9) +
                                                       "  failed: no device with this MAC address answered"}));
}

// The row's heading and change, then the summary.
TEST_F(CliApplyTest, printsEachRowsChangeAndTheSummary) {
  AddCameras(1);
  TakeUpdates();

  EXPECT_EQ(Apply(kHeader + Row(1, "10.0.1.1")), ExitStatus::Success) << errors.str();

  EXPECT_THAT(out.str(), EndsWith("Summary:\n  " + CameraText(1) + "  applied and confirmed\n"));
  EXPECT_THAT(out.str(), HasSubstr("line 2, " + CameraText(1) + " (Cam-01): IP address: 10.0.0.90 → 10.0.1.1\n"));
  EXPECT_THAT(out.str(), HasSubstr("line 2, " + CameraText(1) + " (Cam-01): sending → 10.0.1.1: waiting for its "
                                   "answer...\nline 2, " + CameraText(1) + " (Cam-01): applied and confirmed\n"));
}

// Two devices swap their addresses, without --force: the first goes through a free address
// of the subnet, so that no two ever hold one.
// The plan gives out .91 to .95, of which .94 is nobody's: the swap passes through it.
TEST_F(CliApplyTest, aSwapGoesThroughAFreeAddressOfThePlanWithoutForce) {
  AddCameras(3, true);
  TakeUpdates();

  EXPECT_EQ(Apply(kHeader + Row(1, "10.0.0.92") + Row(2, "10.0.0.91") + Row(3, "10.0.0.95")), ExitStatus::Success)
      << errors.str();

  EXPECT_THAT(Updates(), ElementsAre("3 10.0.0.95", "1 10.0.0.94", "2 10.0.0.91", "1 10.0.0.92"));
  EXPECT_THAT(out.str(), HasSubstr("line 2, " + CameraText(1) + " (Cam-01): on the way → 10.0.0.94"));
  EXPECT_THAT(out.str(), EndsWith("Summary:\n  " + CameraText(1) + "  applied and confirmed\n  " + CameraText(2) +
                                  "  applied and confirmed\n  " + CameraText(3) + "  applied and confirmed\n"));
}

// A swap of two devices whose plan gives out no other address: nothing to pass through (an
// address beyond the plan's may be a router's), so the ring is refused, named by its lines and
// MAC addresses, with how to break it.
TEST_F(CliApplyTest, aSwapWithNoFreeAddressIsRefusedNamingItsRows) {
  AddCameras(2, true);

  EXPECT_EQ(Apply(kHeader + Row(1, "10.0.0.92") + Row(2, "10.0.0.91")), ExitStatus::BadCommandLine);

  EXPECT_EQ(errors.str(), "veltrane-cli: the rows line 2, " + CameraText(1) + " (Cam-01), then line 3, " +
                              CameraText(2) +
                              " (Cam-02) each want the IP address the next holds, round to the first, and none of "
                              "the plan's addresses is free to pass through; nothing sent. Give one of them a "
                              "free address in a plan of its own first, then apply this one\n");
  EXPECT_THAT(Updates(), ::testing::IsEmpty());
}

// A range shifted by one: each device moves after the one whose address it takes.
TEST_F(CliApplyTest, aShiftedRangeGoesFromItsFreeEndWithoutForce) {
  AddCameras(3, true);
  TakeUpdates();

  EXPECT_EQ(Apply(kHeader + Row(1, "10.0.0.92") + Row(2, "10.0.0.93") + Row(3, "10.0.0.94")), ExitStatus::Success)
      << errors.str();

  EXPECT_THAT(Updates(), ElementsAre("3 10.0.0.94", "2 10.0.0.93", "1 10.0.0.92"));
}

// A device outside the plan takes the second row's address while the first row's update
// waits for its answer: the check before the second update finds it there.
TEST_F(CliApplyTest, anAddressTakenWhileThePlanRunsRefusesItsRow) {
  AddCameras(3, true);
  TakeUpdates();
  scripted.devices()[0].delay = 1500ms;
  const auto answer = sockets.onSend;
  sockets.onSend = [&](const fakes::FakeSocketLayer::Sent& request) {
    if (request.bytes[0] == 19 && request.bytes[11] == 1) {
      scripted.devices()[2].announcement = Announcement(Camera(3), "Cam-03", "10.0.1.2");
    }
    answer(request);
  };
  invocation.apply.keepGoing = true;

  EXPECT_EQ(Apply(kHeader + Row(1, "10.0.1.1") + Row(2, "10.0.1.2")), ExitStatus::DevicesFailed);

  EXPECT_THAT(Updates(), ElementsAre("1 10.0.1.1"));
  EXPECT_EQ(errors.str(), "veltrane-cli: line 3, " + CameraText(2) + " (Cam-02): the IP address 10.0.1.2 is held by "
                          "Cam-03 (" + CameraText(3) + ") now, which took it since the plan was checked; nothing sent\n");
  EXPECT_THAT(out.str(), HasSubstr("  " + CameraText(2) + "  refused: the IP address 10.0.1.2 is held by Cam-03"));
}

// A device that takes its update but answers it after the time-out: the row is done, and
// the next goes on.
TEST_F(CliApplyTest, anUpdateAnsweredLateIsARowDone) {
  AddCameras(2);
  TakeUpdates();
  scripted.devices()[0].replies.erase(19);

  EXPECT_EQ(Apply(kHeader + Row(1, "10.0.1.1") + Row(2, "10.0.1.2")), ExitStatus::Success) << errors.str();

  EXPECT_THAT(Updates(), ElementsAre("1 10.0.1.1", "2 10.0.1.2"));
  EXPECT_THAT(out.str(), EndsWith("Summary:\n  " + CameraText(1) + "  applied, answered late\n  " + CameraText(2) +
                                  "  applied and confirmed\n"));
}

}  // namespace
}  // namespace veltrane::cli
