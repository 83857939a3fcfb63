// SPDX-License-Identifier: MIT
// The fault knobs of a simulated device, and the datagrams the simulator does not understand.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/devsim/same_bytes.h"
#include "testing/two_devices.h"
#include "testing/devsim_log.h"
#include "testing/devsim_process.h"
#include "testing/udp_client.h"

namespace veltrane::e2e {
namespace {

// Overwrites bytes in a copy, leaving the caller's datagram as it was. The datagram does not grow,
// so offset plus the number of new bytes must stay within its size.
Bytes With(Bytes datagram, std::size_t offset, const Bytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), datagram.begin() + static_cast<std::ptrdiff_t>(offset));
  return datagram;
}

// Cuts the end off or fills up with zeros: a reply of 116 bytes loses its last byte at 115 and
// gains 909 zeros at 1025.
Bytes Resized(Bytes datagram, std::size_t size) {
  datagram.resize(size, 0);
  return datagram;
}

// A fault of the lobby device on its system info, and what it sends instead of its reply.
struct FaultCase {
  std::string name;
  std::string faults;
  // Takes the sound reply and returns the datagrams expected in its place, in order; an empty list
  // stands for silence.
  std::function<std::vector<Bytes>(const Bytes& reply)> sent;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class DevsimFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(DevsimFaults, shouldSendWhatTheFaultSays) {
  DevsimProcess devsim(TwoDevices(GetParam().faults));
  UdpClient client;
  std::vector<Bytes> expected = GetParam().sent(LobbySystemInfoReply());
  // The archive is asked after the lobby and has no fault, so its answer closes the list. It shows
  // that the simulator got past the lobby's request even where the lobby sends nothing.
  expected.push_back(ArchiveNetworkInfoReply());
  ExpectSameDatagrams(AnswersTo(client, Request(16, kLobbyMac)), expected);
}

// In the header the command stands at offset 0, the status at 2 and the MAC address at 6, with
// numbers low byte first. Status 258 is 0x0102 and so travels as 02 01; its two different bytes
// would reveal a swapped order. A stray datagram comes before the sound reply and does not replace
// it. The last case sets faults on 18 and 0 and expects the answer to 16 untouched.
INSTANTIATE_TEST_SUITE_P(
    EveryKnob, DevsimFaults,
    ::testing::Values(
        FaultCase{"Silent", R"({"16": {"silent": true}})",
                  [](const Bytes&) { return std::vector<Bytes>{}; }},
        FaultCase{"Twice", R"({"16": {"twice": true}})",
                  [](const Bytes& reply) {
                    return std::vector<Bytes>{reply, reply};
                  }},
        FaultCase{"StrayCommandFirst", R"({"16": {"strayCommand": 18}})",
                  [](const Bytes& reply) {
                    return std::vector<Bytes>{With(reply, 0, {0x12, 0x00}), reply};
                  }},
        FaultCase{"StrayMacFirst", R"({"16": {"strayMac": "00:11:22:33:44:99"}})",
                  [](const Bytes& reply) {
                    return std::vector<Bytes>{With(reply, 6, {0x00, 0x11, 0x22, 0x33, 0x44, 0x99}),
                                              reply};
                  }},
        FaultCase{"Status", R"({"16": {"status": 258}})",
                  [](const Bytes& reply) {
                    return std::vector<Bytes>{With(reply, 2, {0x02, 0x01})};
                  }},
        FaultCase{"Short", R"({"16": {"length": 115}})",
                  [](const Bytes& reply) { return std::vector<Bytes>{Resized(reply, 115)}; }},
        FaultCase{"Oversize", R"({"16": {"length": 1025}})",
                  [](const Bytes& reply) { return std::vector<Bytes>{Resized(reply, 1025)}; }},
        FaultCase{"OnAnotherCommandOnly", R"({"18": {"silent": true}, "0": {"twice": true}})",
                  [](const Bytes& reply) { return std::vector<Bytes>{reply}; }}),
    [](const auto& test) { return test.param.name; });

// A plain TEST may share the name DevsimFaults with the fixture above, since the parameterized
// tests are registered under EveryKnob/DevsimFaults.
TEST(DevsimFaults, shouldHoldADelayedAnswerBackWithoutHoldingUpOthers) {
  DevsimProcess devsim(TwoDevices(R"({"16": {"delayMs": 300}})"));
  UdpClient client;
  // The archive's answer, asked for second, overtakes the lobby's.
  ExpectSameDatagrams(AnswersTo(client, Request(16, kLobbyMac)), {ArchiveNetworkInfoReply()});
  // The 5 s are only an upper limit; the answer held back for 300 ms ends the wait as soon as it
  // arrives.
  const std::optional<Bytes> late = client.Receive(std::chrono::seconds(5));
  ASSERT_TRUE(late);
  EXPECT_TRUE(SameBytes(*late, LobbySystemInfoReply()));
}

TEST(DevsimFaults, shouldKeepItsSettingsWhenItRefusesThem) {
  DevsimProcess devsim(TwoDevices(R"({"19": {"status": 1}})"));
  UdpClient client;
  // A complete settings datagram of 88 bytes: command 19 (0x13), then at offset 4 the length 0x4C,
  // which is 76, the bytes that follow the 12 of the header. The new IP address starts at offset
  // 13 as text.
  const Bytes settings = DatagramBytes(88)
                             .At(0, {0x13, 0x00})
                             .At(4, {0x4C, 0x00})
                             .At(6, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55})
                             .At(13, "10.9.9.9");
  // A refusal is a header alone, 12 bytes with no settings after it.
  const Bytes refused = DatagramBytes(12)
                            .At(0, {0x13, 0x00})
                            .At(2, {0x01, 0x00})  // status 1
                            .At(6, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
  ExpectSameDatagrams(AnswersTo(client, settings), {refused, ArchiveNetworkInfoReply()});
  // Asking for the network info afterwards must bring the lobby's original reply; had the refused
  // settings been stored, it would carry 10.9.9.9.
  ExpectSameDatagrams(AnswersTo(client, Request(18, kLobbyMac)),
                      {LobbyNetworkInfoReply(), ArchiveNetworkInfoReply()});
}

struct IgnoredCase {
  std::string name;
  Bytes request;
  std::string reason;  // as the log gives it
};

void PrintTo(const IgnoredCase& c, std::ostream* out) { *out << c.name; }

class DevsimIgnores : public ::testing::TestWithParam<IgnoredCase> {};

TEST_P(DevsimIgnores, shouldLogItAndNotAnswer) {
  DevsimProcess devsim(TwoDevices());
  UdpClient client;
  // Only the archive's answer comes back, so the datagram was passed over without stopping the
  // simulator from serving the next one.
  ExpectSameDatagrams(AnswersTo(client, GetParam().request), {ArchiveNetworkInfoReply()});

  // Two lines are due, the ignored datagram and then the request to the archive, so lines[0] is
  // the one to examine.
  const std::vector<std::string> lines = devsim.WaitForLogLines(2, std::chrono::seconds(5));
  ASSERT_EQ(lines.size(), 2u);
  const auto logged = ParseLogLine(lines[0]);
  ASSERT_TRUE(logged) << lines[0];
  // The log keeps the datagram's bytes in full even when it is shorter than a header.
  EXPECT_EQ(logged->bytes, GetParam().request);
  EXPECT_EQ(logged->ignored, GetParam().reason);
}

// The cases sit close to what is accepted: 87 bytes of settings are one fewer than the 88 answered
// above, and the MAC address ending in 56 differs from the lobby's in its last byte alone.
INSTANTIATE_TEST_SUITE_P(
    NotUnderstood, DevsimIgnores,
    ::testing::Values(
        IgnoredCase{"ShorterThanTheHeader", {0x10, 0x00, 0x00, 0x00, 0x00}, "short-header"},
        IgnoredCase{"UnknownCommand",
                    DatagramBytes(13)
                        .At(0, {0x21, 0x00})  // 33
                        .At(4, {0x01, 0x00})
                        .At(6, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}),
                    "unknown-command"},
        IgnoredCase{"SettingsCutShort",
                    DatagramBytes(87)
                        .At(0, {0x13, 0x00})
                        .At(4, {0x4C, 0x00})
                        .At(6, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}),
                    "short-settings"},
        IgnoredCase{"NobodysMac", Request(16, {0x00, 0x11, 0x22, 0x33, 0x44, 0x56}), "unknown-mac"},
        IgnoredCase{"SystemInfoWithoutMac", Request(16, {0, 0, 0, 0, 0, 0}), "unknown-mac"}),
    [](const auto& test) { return test.param.name; });

TEST(DevsimGeneratedDevices, shouldAnswerOneDiscoveryWithEveryDeviceDistinct) {
  constexpr std::size_t kCount = 200;
  DevsimProcess devsim({"--count", std::to_string(kCount)});
  UdpClient client;
  client.Broadcast(kDiscoverRequest);
  std::vector<Bytes> replies;
  // The 5 s apply to each reply anew, so a steady stream may take longer altogether. A lost reply
  // ends the loop, and the count below reports it.
  while (replies.size() < kCount) {
    const std::optional<Bytes> reply = client.Receive(std::chrono::seconds(5));
    if (!reply) break;
    replies.push_back(*reply);
  }
  // Must stop the test on failure, because replies[7] is read further down.
  ASSERT_EQ(replies.size(), kCount);

  // Sets drop duplicates, so a size equal to kCount proves that no two devices share a MAC address
  // or a name.
  std::set<Bytes> macs, names;
  for (const Bytes& reply : replies) {
    // Offsets up to 31 are read below whatever the form, so a shorter reply must end the test
    // before that.
    ASSERT_GE(reply.size(), 50u);
    const bool firstForm =
        reply.size() == 50 && Bytes(&reply[12], &reply[16]) == Bytes{'0', '1', '0', '1'};
    // The size is tested first, so bytes 51 and 52 are read only where they exist.
    const bool secondForm = reply.size() == 53 && reply[51] == 3 && reply[52] == 0;
    EXPECT_TRUE(firstForm || secondForm) << "a reply of " << reply.size() << " bytes";
    macs.insert(Bytes(&reply[6], &reply[12]));
    names.insert(Bytes(&reply[16], &reply[32]));
  }
  EXPECT_EQ(macs.size(), kCount);
  EXPECT_EQ(names.size(), kCount);

  // A generated device answers a request for its MAC like any other.
  const Bytes mac(&replies[7][6], &replies[7][12]);
  client.Broadcast(Request(16, mac));
  const std::optional<Bytes> info = client.Receive(std::chrono::seconds(5));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->size(), 116u);
  EXPECT_EQ(Bytes(info->begin() + 6, info->begin() + 12), mac);
}

}  // namespace
}  // namespace veltrane::e2e
