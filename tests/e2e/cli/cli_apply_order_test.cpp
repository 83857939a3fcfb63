// SPDX-License-Identifier: MIT
// veltrane-cli apply against the simulator: the order of the updates in its log (a swap and a
// shifted range, without --force, never two devices on one address), an address another
// device takes while the plan runs, an update answered after its time-out, a plan as an
// installer keeps it, a plan naming the wrong device, and the report of every row.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "testing/plan_cameras.h"

namespace veltrane::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Camera n (1, 2, ...) on 127.0.0.9n/8, each answering with its `faults`.
DevicesJson CamerasEachOnItsOwn(int count, const std::map<int, std::string>& faults = {}) {
  std::string devices;
  for (int n = 1; n <= count; ++n) {
    if (!devices.empty()) devices += ",";
    devices += R"({"name": ")" + CameraName(n) + R"(", "mac": ")" + CameraMac(n) + R"(", "ip": "127.0.0.9)" +
               std::to_string(n) + R"(", "protocol": "static", "mask": "255.0.0.0", "gateway": "127.0.0.1",
                  "dns1": "127.0.0.1", "dns2": "", "faults": )" +
               (faults.count(n) ? faults.at(n) : "{}") + "}";
  }
  return {R"({"devices": [)" + devices + "]}"};
}

std::string Row(int n, const std::string& ip) { return CameraMac(n) + ",," + "," + ip + ",,,,\r\n"; }

// The IP address each camera reports now, by a plan of them all.
std::vector<std::string> AddressesNow(int count) {
  const CliRun planned = RunCli({"plan", "--order", "mac"});
  std::vector<std::string> addresses;
  const auto cells = CsvCells(planned.out);
  for (std::size_t i = 1; i < cells.size() && static_cast<int>(i) <= count; ++i) addresses.push_back(cells[i][3]);
  return addresses;
}

using Update = std::pair<std::string, std::string>;

// The plan gives out .91 to .95: the swap passes through .94, which nobody holds.
TEST_F(CliPlan, aSwapGoesThroughAFreeAddressOfThePlanWithoutForce) {
  StartDevsim(CamerasEachOnItsOwn(3));
  const auto plan = scratch.Write("plan.csv", std::string(kHeader) + Row(1, "127.0.0.92") + Row(2, "127.0.0.91") +
                                                  Row(3, "127.0.0.95"));

  const CliRun applied = RunCli({"apply", plan.string()});

  ASSERT_EQ(applied.status, 0) << applied.err;
  EXPECT_THAT(applied.err, IsEmpty());
  EXPECT_THAT(Updates(*devsim), ElementsAre(Update{CameraMac(3), "127.0.0.95"}, Update{CameraMac(1), "127.0.0.94"},
                                            Update{CameraMac(2), "127.0.0.91"}, Update{CameraMac(1), "127.0.0.92"}));
  EXPECT_THAT(applied.out, HasSubstr("line 2, " + CameraMac(1) + " (Cam-01): on the way → 127.0.0.94"));
  EXPECT_THAT(AddressesNow(3), ElementsAre("127.0.0.92", "127.0.0.91", "127.0.0.95"));
}

TEST_F(CliPlan, aRangeShiftedByOneGoesFromItsFreeEndWithoutForce) {
  StartDevsim(CamerasEachOnItsOwn(3));
  const auto plan = scratch.Write("plan.csv", std::string(kHeader) + Row(1, "127.0.0.92") + Row(2, "127.0.0.93") +
                                                  Row(3, "127.0.0.94"));

  const CliRun applied = RunCli({"apply", plan.string()});

  ASSERT_EQ(applied.status, 0) << applied.err;
  EXPECT_THAT(Updates(*devsim), ElementsAre(Update{CameraMac(3), "127.0.0.94"}, Update{CameraMac(2), "127.0.0.93"},
                                            Update{CameraMac(1), "127.0.0.92"}));
  EXPECT_THAT(AddressesNow(3), ElementsAre("127.0.0.92", "127.0.0.93", "127.0.0.94"));
}

// While the first row's update waits for its late answer, another program gives a camera
// outside the plan the second row's address: the second row is refused, named, and not sent.
TEST_F(CliPlan, anAddressTakenWhileThePlanRunsRefusesItsRow) {
  StartDevsim(CamerasEachOnItsOwn(3, {{1, R"({"19": {"delayMs": 8000}})"}}));
  const auto plan = scratch.Write("plan.csv", std::string(kHeader) + Row(1, "127.0.1.1") + Row(2, "127.0.1.2"));
  CliProcess apply({"apply", plan.string()});
  // The discovery, two details queries, the discovery before sending and the first update.
  ASSERT_EQ(devsim->WaitForLogLines(7, std::chrono::seconds(20)).size(), 7u);

  const CliRun taken = RunCli({"set", CameraMac(3), "--static", "--ip", "127.0.1.2"});
  ASSERT_EQ(taken.status, 0) << taken.err;
  const CliRun run = apply.Wait();

  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "veltrane-cli: line 3, " + CameraMac(2) + " (Cam-02): the IP address 127.0.1.2 is held by Cam-03 (" +
                         CameraMac(3) + ") now, which took it since the plan was checked; nothing sent\n");
  EXPECT_THAT(Updates(*devsim), ElementsAre(Update{CameraMac(1), "127.0.1.1"}, Update{CameraMac(3), "127.0.1.2"}));
}

// The device takes its update at once and answers it after the 20 s the update waits.
TEST_F(CliPlan, anUpdateAnsweredAfterItsTimeOutIsARowDone) {
  StartDevsim(CamerasEachOnItsOwn(2, {{1, R"({"19": {"delayMs": 21000}})"}}));
  const auto plan = scratch.Write("plan.csv", std::string(kHeader) + Row(1, "127.0.1.1") + Row(2, "127.0.1.2"));

  const CliRun applied = RunCli({"apply", plan.string()}, CliOptions{.timeLimit = std::chrono::seconds(60)});

  ASSERT_EQ(applied.status, 0) << applied.err;
  EXPECT_THAT(applied.out, HasSubstr("Summary:\n  " + CameraMac(1) + "  applied, answered late\n  " + CameraMac(2) +
                                     "  applied and confirmed\n"));
  EXPECT_THAT(Updates(*devsim), ElementsAre(Update{CameraMac(1), "127.0.1.1"}, Update{CameraMac(2), "127.0.1.2"}));
}

// A site plan: a byte-order mark, the columns mac, ip and location; the rest stays.
TEST_F(CliPlan, aSitePlanOfMacIpAndLocationWithAByteOrderMarkIsApplied) {
  StartDevsim(CamerasEachOnItsOwn(2));
  const auto plan = scratch.Write("site.csv", "\xEF\xBB\xBFmac,ip,location\r\n" + CameraMac(1) + ",127.0.1.1,Hall 1\r\n" +
                                                  CameraMac(2) + ",127.0.1.2,Roof\r\n");

  const CliRun applied = RunCli({"apply", plan.string()});

  ASSERT_EQ(applied.status, 0) << applied.err;
  EXPECT_THAT(Updates(*devsim), ElementsAre(Update{CameraMac(1), "127.0.1.1"}, Update{CameraMac(2), "127.0.1.2"}));
  const auto cells = CsvCells(RunCli({"plan", "--order", "mac"}).out);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_THAT(cells[1], ElementsAre(CameraMac(1), "Cam-01", "static", "127.0.1.1", "255.0.0.0", "127.0.0.1", "127.0.0.1", ""));
}

TEST_F(CliPlan, aPlanNamingAnotherDeviceIsRefusedWithNothingSent) {
  StartDevsim(CamerasEachOnItsOwn(2));
  const auto plan = scratch.Write("plan.csv", "mac,name,ip\r\n" + CameraMac(1) + ",Cam-02,127.0.1.1\r\n");

  const CliRun applied = RunCli({"apply", plan.string()});

  EXPECT_EQ(applied.status, 2);
  EXPECT_THAT(applied.err, HasSubstr("Line 2: the plan names the device \"Cam-02\", but the device of " + CameraMac(1) +
                                     " reports the name \"Cam-01\"."));
  EXPECT_THAT(applied.out, HasSubstr("line 2, " + CameraMac(1) + " (Cam-01):"));
  EXPECT_THAT(Updates(*devsim), IsEmpty());
}

// The report for the handover: every row, its old and new settings and how it ended.
TEST_F(CliPlan, theReportOfEveryRowIsWrittenAsCsvAndJson) {
  StartDevsim(CamerasEachOnItsOwn(2));
  const auto plan = scratch.Write("plan.csv", "mac,ip\r\n" + CameraMac(1) + ",127.0.1.1\r\n" + CameraMac(2) + ",127.0.0.92\r\n");

  const CliRun csv = RunCli({"apply", plan.string(), "--format", "csv"});

  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto cells = CsvCells(csv.out);
  ASSERT_EQ(cells.size(), 3u) << csv.out;
  EXPECT_THAT(cells[0], ElementsAre("line", "mac", "name", "outcome", "message", "old_protocol", "old_ip", "old_mask",
                                    "old_gateway", "old_dns1", "old_dns2", "new_protocol", "new_ip", "new_mask",
                                    "new_gateway", "new_dns1", "new_dns2"));
  EXPECT_THAT(cells[1], ElementsAre("2", CameraMac(1), "Cam-01", "confirmed", "", "static", "127.0.0.91", "255.0.0.0",
                                    "127.0.0.1", "127.0.0.1", "", "static", "127.0.1.1", "255.0.0.0", "127.0.0.1",
                                    "127.0.0.1", ""));
  EXPECT_THAT(cells[2], ElementsAre("3", CameraMac(2), "Cam-02", "unchanged", "", "static", "127.0.0.92", "255.0.0.0",
                                    "127.0.0.1", "127.0.0.1", "", "static", "127.0.0.92", "255.0.0.0", "127.0.0.1",
                                    "127.0.0.1", ""));

  const auto back = scratch.Write("back.csv", "mac,ip\r\n" + CameraMac(1) + ",127.0.0.91\r\n");
  const CliRun json = RunCli({"apply", back.string(), "--format", "json"});

  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, R"({"rows": [{"line": 2, "mac": ")" + CameraMac(1) +
                          R"(", "name": "Cam-01", "old": {"protocol": "static", "ip": "127.0.1.1", "mask": )"
                          R"("255.0.0.0", "gateway": "127.0.0.1", "dns1": "127.0.0.1", "dns2": ""}, "new": )"
                          R"({"protocol": "static", "ip": "127.0.0.91", "mask": "255.0.0.0", "gateway": )"
                          R"("127.0.0.1", "dns1": "127.0.0.1", "dns2": ""}, "outcome": "confirmed", )"
                          R"("message": ""}]})"
                          "\n");
}

}  // namespace
}  // namespace veltrane::e2e
