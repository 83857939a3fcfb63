// SPDX-License-Identifier: MIT
// veltrane-cli plan and apply against the simulator: devices renumbered from a plan, the
// updates read from the simulator's log, a failure amid the plan, and plans refused whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "inventory/csv.h"
#include "testing/plan_cameras.h"

namespace veltrane::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;


TEST_F(CliPlan, twentyCamerasOnOneFactoryAddressAreRenumberedFromAPlan) {
  StartDevsim(Cameras(20));

  const CliRun planned = RunCli({"plan", "--ip-range", "127.0.1.1-127.0.1.30", "--order", "mac",
                                 "--gateway", "127.0.0.254"});

  ASSERT_EQ(planned.status, 0) << planned.err;
  const auto cells = CsvCells(planned.out);
  ASSERT_EQ(cells.size(), 21u) << planned.out;
  EXPECT_THAT(cells[0], ElementsAre("mac", "name", "protocol", "ip", "mask", "gateway", "dns1", "dns2"));
  std::vector<std::pair<std::string, std::string>> expected;
  for (int n = 1; n <= 20; ++n) {
    const std::string ip = "127.0.1." + std::to_string(n);
    EXPECT_THAT(cells[static_cast<std::size_t>(n)],
                ElementsAre(CameraMac(n), CameraName(21 - n), "static", ip, "255.0.0.0", "127.0.0.254", "127.0.0.1", ""));
    expected.emplace_back(CameraMac(n), ip);
  }
  const auto plan = scratch.Write("plan.csv", planned.out);
  const std::size_t before = Updates(*devsim).size();

  const CliRun applied = RunCli({"apply", plan.string()});

  ASSERT_EQ(applied.status, 0) << applied.err;
  EXPECT_THAT(applied.err, IsEmpty());
  EXPECT_EQ(before, 0u);
  // Exactly one update for each device, in the plan's order, each with its new address.
  EXPECT_THAT(Updates(*devsim), ElementsAreArray(expected));
  const auto lines = Lines(applied.out);
  ASSERT_GE(lines.size(), 21u);
  EXPECT_EQ(lines[lines.size() - 21], "Summary:");
  for (int n = 1; n <= 20; ++n) {
    EXPECT_EQ(lines[lines.size() - 21 + static_cast<std::size_t>(n)], "  " + CameraMac(n) + "  applied and confirmed");
  }

  // Applied again, the plan changes nothing and sends nothing.
  const CliRun again = RunCli({"apply", plan.string()});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Updates(*devsim).size(), 20u);
  EXPECT_THAT(again.out, HasSubstr("  " + CameraMac(7) + "  unchanged\n"));
}

TEST_F(CliPlan, dryRunPrintsEachRowsChangeAndSendsNothing) {
  StartDevsim(Cameras(2));
  const auto plan = scratch.Write(
      "plan.csv", std::string(kHeader) + CameraMac(1) + ",Cam-02,static,127.0.1.1,255.0.0.0,127.0.0.1,127.0.0.1,\r\n" +
                      CameraMac(2) + ",Cam-01,static,127.0.0.90,255.0.0.0,127.0.0.1,127.0.0.1,\r\n");

  const CliRun run = RunCli({"apply", plan.string(), "--dry-run", "--timeout", "0.5"});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(Lines(run.out), ElementsAre("line 2, " + CameraMac(1) + " (Cam-02):",
                                          "  Protocol: Static IP → Static IP",
                                          "  IP address: 127.0.0.90 → 127.0.1.1",
                                          "line 3, " + CameraMac(2) + " (Cam-01):", "  no change",
                                          "Dry run: nothing sent."));
  EXPECT_THAT(Updates(*devsim), IsEmpty());
}

// A plan that is refused whole: exit 2, the reason, and no update sent.
struct BadPlanCase {
  const char* name;
  std::string text;
  std::string error;  // the line on the error stream that tells why
  friend void PrintTo(const BadPlanCase& c, std::ostream* os) { *os << c.name; }
};

class CliBadPlan : public CliPlan, public ::testing::WithParamInterface<BadPlanCase> {};

TEST_P(CliBadPlan, isRefusedWithItsReasonAndNothingSent) {
  StartDevsim(Cameras(2));
  const auto plan = scratch.Write("plan.csv", GetParam().text);

  const CliRun run = RunCli({"apply", plan.string(), "--timeout", "0.5"});

  EXPECT_EQ(run.status, 2);
  std::string error = GetParam().error;
  const std::string path = "PLAN";
  if (const auto at = error.find(path); at != std::string::npos) error.replace(at, path.size(), plan.string());
  EXPECT_THAT(run.err, HasSubstr(error));
  EXPECT_THAT(Updates(*devsim), IsEmpty());
}

std::string Row(int n, const char* ip) {
  return CameraMac(n) + ",,static," + ip + ",255.0.0.0,127.0.0.1,127.0.0.1,\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliBadPlan,
    ::testing::Values(
        BadPlanCase{"emptyFile", "",
                    "veltrane-cli: PLAN: the plan is empty: its first line is the header "
                    "mac,name,protocol,ip,mask,gateway,dns1,dns2; nothing sent\n"},
        BadPlanCase{"badCsv", kHeader + Row(1, "127.0.1.1") + CameraMac(2) + ",\"Cam,static\r\n",
                    "veltrane-cli: PLAN line 3: a quoted cell that is never closed; nothing sent\n"},
        BadPlanCase{"badAddress", kHeader + Row(1, "127.0.1.1") + Row(2, "127.0.1.256"),
                    "veltrane-cli: PLAN line 3: ip \"127.0.1.256\" is not an IPv4 address in dotted "
                    "decimal (four numbers of 0 to 255, no leading zeros); a static device needs one; "
                    "nothing sent\n"},
        BadPlanCase{"unknownMac", kHeader + Row(1, "127.0.1.1") + Row(9, "127.0.1.2"),
                    "  Line 3: no listed device has the MAC address 02:4e:56:00:40:09.\n"
                    "veltrane-cli: nothing sent; --force sends the plan all the same\n"},
        BadPlanCase{"duplicateIp", kHeader + Row(1, "127.0.1.1") + Row(2, "127.0.1.1"),
                    "veltrane-cli: the check of the plan finds:\n"
                    "  Line 3: the IP address 127.0.1.1 is on line 2 too.\n"
                    "veltrane-cli: nothing sent; --force sends the plan all the same\n"},
        BadPlanCase{"settingsCheck", kHeader + Row(1, "127.0.1.1") + Row(2, "127.255.255.255"),
                    "  Line 3: The IP address 127.255.255.255 is the broadcast address of its own "
                    "subnet (mask 255.0.0.0).\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// Where a plan is expected: something that is not one is refused before anything is sent.
struct PlanPathCase {
  const char* name;
  const char* path;  // in the scratch directory
  const char* reason;
  friend void PrintTo(const PlanPathCase& c, std::ostream* os) { *os << c.name; }
};

class CliPlanPath : public CliPlan, public ::testing::WithParamInterface<PlanPathCase> {};

TEST_P(CliPlanPath, isRefusedWithItsReason) {
  StartDevsim(Cameras(1));
  std::filesystem::create_directory(scratch.path() / "folder");
  ASSERT_EQ(::mkfifo((scratch.path() / "fifo").c_str(), 0600), 0);
  const std::string path = (scratch.path() / GetParam().path).string();

  const CliRun run = RunCli({"apply", path});

  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "veltrane-cli: " + path + ": " + GetParam().reason + "\n");
  EXPECT_THAT(Received(*devsim), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliPlanPath,
    ::testing::Values(PlanPathCase{"missing", "none.csv", "No such file or directory"},
                      PlanPathCase{"folder", "folder", "not a regular file"},
                      PlanPathCase{"fifo", "fifo", "not a regular file"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(CliPlan, aPlanThatCannotBeWrittenFails) {
  StartDevsim(Cameras(2));

  CliOptions options;
  options.outputFile = "/dev/full";

  const CliRun run = RunCli({"plan", "--timeout", "0.5"}, options);

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "veltrane-cli: write error: No space left on device\n");
}

TEST_F(CliPlan, aRangeTooSmallForTheDevicesIsRefused) {
  StartDevsim(Cameras(3));

  const CliRun run = RunCli({"plan", "--ip-range", "127.0.1.1-127.0.1.2", "--timeout", "0.5"});

  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.out, IsEmpty());
  EXPECT_EQ(run.err, "veltrane-cli: the range 127.0.1.1-127.0.1.2 holds 2 addresses, fewer than the 3 devices\n");
}

TEST_F(CliPlan, aDeviceNamedTwiceIsOneRowAndKeepsItsSettingsWithoutARange) {
  StartDevsim(Cameras(3));

  const CliRun run = RunCli({"plan", "Cam-03", CameraMac(1), "--timeout", "0.5"});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, std::string(kHeader) + CameraMac(1) + ",Cam-03,static,127.0.0.90,255.0.0.0,127.0.0.1,127.0.0.1,\r\n");
}

}  // namespace
}  // namespace veltrane::e2e
