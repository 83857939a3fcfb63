// SPDX-License-Identifier: MIT
// Devices that appear and leave while the simulator runs, and the log line of each update a
// device took.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "testing/devsim_log.h"
#include "testing/devsim_process.h"
#include "testing/two_devices.h"
#include "testing/udp_client.h"

namespace veltrane::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::chrono::milliseconds kAnswerWait{2000};

// The MAC bytes of the discovery replies that came within the wait.
std::vector<Bytes> Announced(UdpClient& client) {
  client.Broadcast(kDiscoverRequest);
  std::vector<Bytes> macs;
  while (const std::optional<Bytes> reply = client.Receive(std::chrono::milliseconds(300))) {
    macs.emplace_back(reply->begin() + 6, reply->begin() + 12);
  }
  return macs;
}

DevicesJson Scheduled(const std::string& keys) {
  return {R"({"devices": [{"mac": "00:11:22:33:44:55"},
                          {"mac": "00:0a:1b:2c:3d:4e", )" + keys + "}]}"};
}

// The second device is there only within its schedule; the first always.
struct ScheduleCase {
  const char* name;
  const char* keys;
  bool present;
};

class DevsimSchedule : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(DevsimSchedule, answersOnlyWhileTheDeviceIsThere) {
  DevsimProcess devsim(Scheduled(GetParam().keys));
  UdpClient client;
  const std::vector<Bytes> announced = Announced(client);
  if (GetParam().present) {
    EXPECT_THAT(announced, ElementsAre(kLobbyMac, kArchiveMac));
  } else {
    EXPECT_THAT(announced, ElementsAre(kLobbyMac));
    // A request for it alone is logged as meant for a device that is not there.
    client.Broadcast(Request(18, kArchiveMac));
    EXPECT_FALSE(client.Receive(std::chrono::milliseconds(300)));
    const auto lines = devsim.WaitForLogLines(2, kAnswerWait);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(ParseLogLine(lines[1])->ignored, "absent");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DevsimSchedule,
    ::testing::Values(ScheduleCase{"noSchedule", R"("name": "x")", true},
                      ScheduleCase{"appearsInAnHour", R"("appearMs": 3600000)", false},
                      ScheduleCase{"appearedAndStays", R"("appearMs": 0, "leaveMs": 3600000)", true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DevsimSchedule, aDeviceAppearsWhileTheSimulatorRuns) {
  DevsimProcess devsim(Scheduled(R"("appearMs": 1500)"));
  UdpClient client;
  EXPECT_THAT(Announced(client), ElementsAre(kLobbyMac));
  // Bounded: it is there 1.5 s after the start.
  std::vector<Bytes> announced;
  for (int round = 0; round < 40 && announced.size() < 2; ++round) announced = Announced(client);
  EXPECT_THAT(announced, ElementsAre(kLobbyMac, kArchiveMac));
}

TEST(DevsimSchedule, aDeviceLeavesWhileTheSimulatorRuns) {
  DevsimProcess devsim(Scheduled(R"("leaveMs": 1500)"));
  UdpClient client;
  // Bounded: it is gone 1.5 s after the start.
  std::vector<Bytes> announced;
  for (int round = 0; round < 40 && announced != std::vector<Bytes>{kLobbyMac}; ++round) {
    announced = Announced(client);
  }
  EXPECT_THAT(announced, ElementsAre(kLobbyMac));
}

TEST(DevsimSchedule, aLeaveAtOrBeforeTheAppearanceIsRefused) {
  ScratchDir scratch;
  const auto path = scratch.Write("devices.json", Scheduled(R"("appearMs": 500, "leaveMs": 500)").text);
  const DevsimExit exit = RunDevsimToEnd({"--devices", path.string()}, std::chrono::seconds(10));
  EXPECT_EQ(exit.status, 2);
  EXPECT_THAT(exit.errorOutput, ::testing::HasSubstr("leaveMs must be above appearMs"));
}

// Each update a device took shows in the log, with the MAC of the device; a refused one does
// not.
TEST(DevsimUpdateLog, namesTheDeviceThatTookTheSettings) {
  DevsimProcess devsim(DevicesJson{R"({"devices": [{"mac": "00:11:22:33:44:55"},
                                        {"mac": "00:0a:1b:2c:3d:4e", "faults": {"19": {"status": 1}}}]})"});
  UdpClient client;
  Bytes update(88, 0);
  update[0] = 0x13;
  update[4] = 0x4C;
  std::copy(kLobbyMac.begin(), kLobbyMac.end(), update.begin() + 6);
  client.Broadcast(update);
  std::copy(kArchiveMac.begin(), kArchiveMac.end(), update.begin() + 6);
  client.Broadcast(update);
  const auto lines = devsim.WaitForLogLines(2, kAnswerWait);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(ParseLogLine(lines[0])->updated, ElementsAre("00:11:22:33:44:55"));
  EXPECT_THAT(ParseLogLine(lines[1])->updated, IsEmpty());
}

}  // namespace
}  // namespace veltrane::e2e
