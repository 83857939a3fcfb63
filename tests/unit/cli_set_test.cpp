// SPDX-License-Identifier: MIT
// veltrane-cli's set over the fake socket layer: the endings the simulator cannot play.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/unit/cli_command_test.h"

namespace veltrane::cli {
namespace {

using namespace std::chrono_literals;
using testing::Announcement;
using testing::NetworkInfoReply;
using testing::SetNetworkInfoReply;
using testing::SystemInfoReply;
using ::testing::HasSubstr;
using ::testing::Not;

const MacAddress kDevice{0x02, 0x4e, 0x56, 0x00, 0x60, 0x01};
const MacAddress kOther{0x02, 0x4e, 0x56, 0x00, 0x60, 0x02};

class CliSetTest : public CliCommandTest {
 protected:
  CliSetTest() {
    scripted.Add({kDevice, Announcement(kDevice, "Shelf", "10.0.0.5"),
                  {{16, SystemInfoReply(kDevice, "1.00", "Shelf", "")},
                   {18, NetworkInfoReply(kDevice, 0, "10.0.0.5", "255.0.0.0", "10.0.0.1", "", "")},
                   {19, SetNetworkInfoReply(kDevice, 0)}}});
    invocation.command = Command::Set;
    invocation.device = {"02:4e:56:00:60:01", kDevice};
    invocation.settings.addresses[0] = "10.0.0.6";
  }

  ExitStatus Set() { return Run(RunSet); }
};

TEST_F(CliSetTest, aDeviceThatTookTheUpdateButMissesTheRediscoveryIsNotConfirmed) {
  // Restarting with its new address, it misses the discovery that follows the update.
  const auto answer = sockets.onSend;
  sockets.onSend = [&](const testing::FakeSocketLayer::Sent& request) {
    answer(request);
    if (request.bytes[0] == 19) scripted.devices()[0].announcement.clear();
  };

  EXPECT_EQ(Set(), ExitStatus::DevicesFailed);
  EXPECT_EQ(errors.str(),
            "veltrane-cli: the device took the update but did not answer the discovery after it, "
            "so its new settings are not confirmed\n");
  EXPECT_THAT(out.str(), HasSubstr("  IP address: 10.0.0.5 → 10.0.0.6\n"));
}

TEST_F(CliSetTest, silenceEndsTheUpdateWithTheToolsTimeOutAfterTwentySeconds) {
  scripted.devices()[0].replies.erase(19);

  EXPECT_EQ(Set(), ExitStatus::DevicesFailed);
  EXPECT_EQ(errors.str(), "veltrane-cli: Time out:Set network info!\n");
  EXPECT_GE(sockets.elapsed(), 20s);
}

// The request of each send, by its command.
std::vector<int> Commands(const testing::FakeSocketLayer& sockets) {
  std::vector<int> commands;
  for (const auto& sent : sockets.sent()) commands.push_back(sent.bytes[0] | sent.bytes[1] << 8);
  return commands;
}

TEST_F(CliSetTest, theAddressOfADeviceThatAnswersAfterTheTargetIsStillADuplicate) {
  // The target answers at once; the device that has the address, late in the listening.
  scripted.Add({kOther, Announcement(kOther, "Rack", "10.0.0.6"), {}, 1900ms});

  EXPECT_EQ(Set(), ExitStatus::BadCommandLine);
  EXPECT_THAT(errors.str(), HasSubstr("10.0.0.6 is already the address of another listed device"));
  EXPECT_THAT(Commands(sockets), Not(::testing::Contains(19)));
}

TEST_F(CliSetTest, theDetailsQueryWaitsForTheWholeListeningTime) {
  invocation.settings.dryRun = true;

  EXPECT_EQ(Set(), ExitStatus::Success) << errors.str();
  ASSERT_GE(sockets.sent().size(), 2u);
  EXPECT_EQ(Commands(sockets)[1], 16);
  EXPECT_GE(sockets.sent()[1].at, invocation.listening);
}

}  // namespace
}  // namespace veltrane::cli
