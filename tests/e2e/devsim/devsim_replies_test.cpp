// SPDX-License-Identifier: MIT
// What the simulated devices send, byte by byte, for each request the tool makes, and how a
// settings update changes what they report afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/devsim/same_bytes.h"
#include "tests/e2e/devsim/two_devices.h"
#include "testing/devsim_log.h"
#include "testing/devsim_process.h"
#include "testing/udp_client.h"

namespace veltrane::e2e {
namespace {

// Sends requests to a simulator that runs the two devices of two_devices.h and compares the
// answers with datagrams written out by hand. AnswersTo follows each request with a network-info
// request to the archive and collects everything up to that reply, so a missing, extra or
// misplaced datagram shows without waiting for silence. DevsimReplies covers requests that leave
// the devices unchanged, DevsimSettingsUpdate a change and its later effects, and DevsimLog checks
// what the simulator records instead of what it answers.
struct ReplyCase {
  std::string name;
  Bytes request;
  std::vector<Bytes> answers;  // ending with the archive's network-info reply (AnswersTo)
};

void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.name; }

// GoogleTest builds a new fixture for each case, so no case sees datagrams or settings left by
// another.
class DevsimReplies : public ::testing::TestWithParam<ReplyCase> {
 protected:
  DevsimProcess devsim{TwoDevices()};
  UdpClient client;
};

// No case may ask for the archive's network info itself: its own answer would match the closing
// one, and collecting would stop one datagram early.
TEST_P(DevsimReplies, shouldAnswerWithTheLayoutOfTheCommand) {
  ExpectSameDatagrams(AnswersTo(client, GetParam().request), GetParam().answers);
}

// Sizes follow from the 12-byte header: system info is 12 + 104 = 116 bytes, network info 12 + 76
// = 88. A request addressed to one MAC must draw nothing from the other device, apart from the
// closing reply.
INSTANTIATE_TEST_SUITE_P(
    EveryRequest, DevsimReplies,
    ::testing::Values(ReplyCase{"DiscoveryAnsweredByEveryDeviceInFileOrder",
                                kDiscoverRequest,
                                {LobbyDiscoveryReply(), ArchiveDiscoveryReply(),
                                 ArchiveNetworkInfoReply()}},
                      ReplyCase{"SystemInfoFirstForm",
                                Request(16, kLobbyMac),
                                {LobbySystemInfoReply(), ArchiveNetworkInfoReply()}},
                      ReplyCase{"SystemInfoSecondFormFullFields",
                                Request(16, kArchiveMac),
                                {ArchiveSystemInfoReply(), ArchiveNetworkInfoReply()}},
                      // The archive's network info (DHCP, a 15-character mask) ends every case.
                      ReplyCase{"NetworkInfoStatic",
                                Request(18, kLobbyMac),
                                {LobbyNetworkInfoReply(), ArchiveNetworkInfoReply()}}),
    [](const auto& test) { return test.param.name; });

// The tool's settings request: command 19, length 76, then the settings at the offsets of
// the network-info reply.
Bytes LobbySettingsRequest() {
  return DatagramBytes(88)
      .At(0, {0x13, 0x00})
      .At(4, {0x4C, 0x00})
      .At(6, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55})
      .At(12, {0x01})  // DHCP
      .At(13, "10.1.2.3")
      .At(28, "255.255.0.0")
      .At(43, "10.1.0.1")
      .At(58, "10.1.0.53")
      .At(73, "255.255.255.255");
}

// The three exchanges share one simulator and must keep this order, since the later two check the
// state the first one leaves.
TEST(DevsimSettingsUpdate, shouldTakeTheSettingsAndReportThemLater) {
  DevsimProcess devsim(TwoDevices());
  UdpClient client;

  // The acknowledgement is a bare header: command 19, status 0, length 0 and the device's MAC,
  // without the settings.
  const Bytes accepted =
      DatagramBytes(12).At(0, {0x13, 0x00}).At(6, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
  ExpectSameDatagrams(AnswersTo(client, LobbySettingsRequest()),
                      {accepted, ArchiveNetworkInfoReply()});

  // Written out again instead of copied from the request, so a slip in one does not carry over to
  // the other. Against the request, just the command changes, from 19 to 18.
  const Bytes newSettings = DatagramBytes(88)
                                .At(0, {0x12, 0x00})
                                .At(4, {76, 0x00})
                                .At(6, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55})
                                .At(12, {0x01})
                                .At(13, "10.1.2.3")
                                .At(28, "255.255.0.0")
                                .At(43, "10.1.0.1")
                                .At(58, "10.1.0.53")
                                .At(73, "255.255.255.255");
  ExpectSameDatagrams(AnswersTo(client, Request(18, kLobbyMac)),
                      {newSettings, ArchiveNetworkInfoReply()});
  // A device with a new address announces it.
  ExpectSameDatagrams(
      AnswersTo(client, kDiscoverRequest),
      {LobbyDiscoveryReply("10.1.2.3"), ArchiveDiscoveryReply(), ArchiveNetworkInfoReply()});
}

TEST(DevsimLog, shouldRecordEveryDatagramWithTheAddressItWasSentTo) {
  DevsimProcess devsim(TwoDevices());
  UdpClient client;
  // The broadcast goes first, which is what makes it lines[0] below.
  client.Broadcast(kDiscoverRequest);
  client.SendToLoopback(Request(16, kLobbyMac));

  const std::vector<std::string> lines = devsim.WaitForLogLines(2, std::chrono::seconds(5));
  // Stops here if a line is missing, because lines[0] and lines[1] are read next.
  ASSERT_EQ(lines.size(), 2u);
  const auto broadcast = ParseLogLine(lines[0]);
  const auto direct = ParseLogLine(lines[1]);
  ASSERT_TRUE(broadcast && direct) << lines[0] << "\n" << lines[1];
  EXPECT_EQ(broadcast->to, "255.255.255.255");
  EXPECT_EQ(broadcast->bytes, kDiscoverRequest);
  EXPECT_EQ(broadcast->ignored, "");
  EXPECT_EQ(direct->to, "127.0.0.1");
  EXPECT_EQ(direct->bytes, Request(16, kLobbyMac));
  // Compares from the colon on, so just the ports: the source address may differ between a
  // broadcast and a loopback datagram.
  EXPECT_EQ(broadcast->from.substr(broadcast->from.find(':')),
            direct->from.substr(direct->from.find(':')))
      << "both came from the client's one port";
}

}  // namespace
}  // namespace veltrane::e2e
