// SPDX-License-Identifier: MIT
#include "inventory/discovery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "inventory/discovery_reply.h"
#include "tests/fakes/datagram_bytes.h"
#include "tests/fakes/fake_tool.h"

namespace veltrane {
namespace {

using namespace std::chrono_literals;
using fakes::Bytes;
using fakes::DatagramBytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A first-form reply: "0101" tag, name, IP text, web port 80 (0x0050).
DatagramBytes FirstForm(std::string_view name, std::uint8_t lastMacOctet = 0x01) {
  // The MAC address starts at 6, the tag at 12, the name at 16, the address text at 32 and the
  // port at 48, low byte first. Bytes 0 and 1, the command, are left alone, as a reply must have
  // command 0.
  return std::move(DatagramBytes(53)
                       .At(6, {0x00, 0x11, 0x22, 0x33, 0x44, lastMacOctet})
                       .At(12, "0101")
                       .At(16, name)
                       .At(32, "192.168.1.20")
                       .At(48, {0x50, 0x00}));
}

// A second-form reply: another tag, web scheme at 50, form number 3 at 51..52.
DatagramBytes SecondForm(std::string_view name) {
  // The port 443 is 0x01BB, sent as BB 01, and the form number is low byte first too. As the tag
  // is not "0101", the form number alone makes this an acceptable reply.
  return std::move(DatagramBytes(53)
                       .At(6, {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F})
                       .At(12, "0202")
                       .At(16, name)
                       .At(32, "10.0.0.7")
                       .At(48, {0xBB, 0x01})  // 443
                       .At(50, {0x01})
                       .At(51, {0x03, 0x00}));
}

TEST(ReadDiscoveryReply, firstFormFillsTagNameAddressPortAndMac) {
  // Byte 50 is set to 1 on purpose: it is the scheme byte of the second form, and the first form
  // must not take it over.
  const auto record = ReadDiscoveryReply(FirstForm("Storage-One").At(50, {0x01}));

  ASSERT_TRUE(record);
  EXPECT_EQ(record->mac, (MacAddress{0x00, 0x11, 0x22, 0x33, 0x44, 0x01}));
  EXPECT_EQ(record->deviceTag.text(), "0101");
  EXPECT_EQ(record->name.text(), "Storage-One");
  EXPECT_EQ(record->ipAddress.text(), "192.168.1.20");
  EXPECT_EQ(record->webPort, 80);
  EXPECT_EQ(record->webScheme, 0) << "the first form has no scheme byte";
  EXPECT_EQ(record->firmwareVersion.text(), "");
}

TEST(ReadDiscoveryReply, secondFormFillsSchemeAndLeavesTheTagEmpty) {
  const auto record = ReadDiscoveryReply(SecondForm("Vault"));

  ASSERT_TRUE(record);
  EXPECT_EQ(record->mac, (MacAddress{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}));
  // The datagram does carry "0202" at the tag's place, but it is not copied into the record.
  EXPECT_EQ(record->deviceTag.text(), "");
  EXPECT_EQ(record->name.text(), "Vault");
  EXPECT_EQ(record->ipAddress.text(), "10.0.0.7");
  EXPECT_EQ(record->webPort, 443);
  EXPECT_EQ(record->webScheme, 1);
}

TEST(ReadDiscoveryReply, fieldsFilledToTheirWidthKeepTheirTerminator) {
  const auto record = ReadDiscoveryReply(
      FirstForm("ABCDEFGHIJKLMNOP").At(32, "255.255.255.255").At(47, {'X'}).At(48, {0xFF, 0xFF}));

  ASSERT_TRUE(record);
  EXPECT_EQ(record->name.text(), "ABCDEFGHIJKLMNOP");
  // Sixteen characters leave no room for a zero in the datagram. The record's field is one byte
  // wider, and its byte 16 ends the text.
  EXPECT_EQ(record->name.bytes()[16], '\0');
  EXPECT_EQ(record->ipAddress.text(), "255.255.255.255");  // byte 47 is not read
  // With both bytes 0xFF this also shows that the port is read as unsigned.
  EXPECT_EQ(record->webPort, 65535);
}

Bytes FirstBytes(const DatagramBytes& datagram, std::size_t count) {
  // The count must not be greater than the datagram's length, or the end iterator would lie beyond
  // the data. The cast gives the signed type that iterator arithmetic uses.
  return Bytes(datagram.bytes().begin(), datagram.bytes().begin() + static_cast<std::ptrdiff_t>(count));
}

struct FormCase {
  const char* name;
  Bytes datagram;
  bool accepted;
  // Compared only for accepted datagrams, so refused cases can leave it out.
  std::uint8_t webScheme = 0;
  friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }
};

class DiscoveryForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(DiscoveryForms, acceptsExactlyTheTwoForms) {
  const auto record = ReadDiscoveryReply(GetParam().datagram);
  // Comparing with null first checks refusals as well as acceptances, and stops the test before a
  // missing record could be read.
  ASSERT_EQ(record != nullptr, GetParam().accepted);
  if (record) {
    EXPECT_EQ(record->webScheme, GetParam().webScheme);
  }
}

// Where a datagram has both the tag and form number 3, the expected scheme 0 proves that it was
// read as the first form. All four tag bytes count: '0', '1' and two zeros do not match. The two
// command cases set one byte each, so both have to be zero. The first form needs 50 bytes, up to
// the end of the port at 48 and 49; the second needs 53, up to the form number at 51 and 52.
INSTANTIATE_TEST_SUITE_P(
    Table, DiscoveryForms,
    ::testing::Values(
        FormCase{"firstFormWinsOverFormNumber", FirstForm("A").At(50, {1}).At(51, {3, 0}), true, 0},
        FormCase{"tagZeroPaddedIsNotFirstForm", FirstForm("A").At(12, {'0', '1', 0, 0}), false},
        FormCase{"tagZeroPaddedWithFormNumberIsSecondForm",
                 FirstForm("A").At(12, {'0', '1', 0, 0}).At(50, {1}).At(51, {3, 0}), true, 1},
        FormCase{"neitherTagNorFormNumber", SecondForm("A").At(51, {4, 0}), false},
        FormCase{"formNumberBigEndianIsNotThree", SecondForm("A").At(51, {0, 3}), false},
        FormCase{"commandNotZero", FirstForm("A").At(0, {0, 1}), false},
        FormCase{"commandLowByteNotZero", SecondForm("A").At(0, {0x10, 0}), false},
        FormCase{"firstFormOfFiftyBytes", FirstBytes(FirstForm("A"), 50), true},
        FormCase{"firstFormShort", FirstBytes(FirstForm("A"), 49), false},
        FormCase{"secondFormShort", FirstBytes(SecondForm("A"), 52), false},
        FormCase{"headerOnly", Bytes(12, 0), false},
        FormCase{"empty", Bytes{}, false}),
    [](const auto& test) { return test.param.name; });

class DiscoverDevicesTest : public ::testing::Test, protected fakes::FakeTool {};

// Every call of a discovery that gets as far as its broadcast.
const std::vector<std::string> kWholeDiscovery{
    "Startup 2.2", "Open udp 3",  "NonBlocking 3", "Open tcp 4", "BindAndListen 4 1638 5",
    "Close 4",     "Broadcast 3", "SendTo 3 12",   "Close 3",    "Cleanup"};

TEST_F(DiscoverDevicesTest, broadcastsTwelveZeroBytesAfterHoldingTheTcpPortBriefly) {
  DiscoverDevices(tool);

  // The order matters as well as the calls: the TCP socket is opened and closed again before the
  // broadcast goes out, while the UDP socket stays open until collecting is over.
  EXPECT_EQ(sockets.calls(), kWholeDiscovery);
  ASSERT_EQ(sockets.sent().size(), 1u);
  EXPECT_EQ(sockets.sent()[0].bytes, Bytes(12, 0));
  EXPECT_EQ(sockets.sent()[0].destination.address, 0xFFFFFFFFu);
  EXPECT_EQ(sockets.sent()[0].destination.port, 1638);
}

TEST_F(DiscoverDevicesTest, noDeviceMeansTwentyOneEmptyPollsOverTwoSeconds) {
  DiscoverDevices(tool);

  // The polls fall at 0, 100, 200 ms and so on up to 2000 ms, which makes 21 with 20 pauses
  // between them.
  EXPECT_EQ(sockets.polls(), 21);
  EXPECT_EQ(sockets.pauses(), 20);
  EXPECT_EQ(sockets.elapsed(), 2s);
  EXPECT_EQ(devices.size(), 0u);
  // Finding nothing is not an error, so the user gets no message.
  EXPECT_THAT(window.messages, IsEmpty());
}

TEST_F(DiscoverDevicesTest, listsAnswersInOrderOfArrivalUntilTheDeadline) {
  sockets.Arrive(300ms, FirstForm("Alpha", 1));
  sockets.Arrive(1200ms, SecondForm("Bravo"));
  sockets.Arrive(1950ms, FirstForm("Alpha", 1));  // the same device again
  sockets.Arrive(1999ms, FirstForm("Charlie", 3));
  sockets.Arrive(2001ms, FirstForm("Too late", 4));

  EXPECT_EQ(DiscoverDevices(tool), ListOutcome::Listed);

  // The repeated answer gets a row of its own, and the one at 2001 ms comes after the deadline of
  // 2000 ms.
  EXPECT_THAT(window.rows, ElementsAre("Alpha", "Bravo", "Alpha", "Charlie"));
  EXPECT_EQ(devices.size(), 4u);
  EXPECT_EQ(window.repaints, 4);
  EXPECT_EQ(sockets.elapsed(), 2s) << "answers do not restart the count";
}

TEST_F(DiscoverDevicesTest, floodEndsAtTheDeadlineAndListsOnlyTheRealDevices) {
  // At 15 microseconds apart the flood lasts 3 s, longer than the listening time. A loop that
  // looked at the clock only when no datagram was waiting would run past its deadline here.
  for (int i = 0; i < 200'000; ++i) {
    // Gives lengths from 0 to 1099 in a scattered order. The largest product, 199'999 * 7919, is
    // about 1.58 billion and still fits a 32-bit int.
    const auto junkLength = static_cast<std::size_t>((i * 7919) % 1100);
    // One value fills the whole datagram, so neither "0101" nor the bytes 3 and 0 of the form
    // number can occur in it.
    Bytes junk(junkLength, static_cast<std::uint8_t>(i));
    if (junkLength > 1) junk[0] = junk[1] = 0;  // command 0, but neither form
    sockets.Arrive(i * 15us, std::move(junk));
  }
  // Queued last but due at 1000 ms, so it arrives in the middle of the flood.
  sockets.Arrive(1000ms, FirstForm("Real", 9));

  DiscoverDevices(tool);

  EXPECT_THAT(window.rows, ElementsAre("Real"));
  EXPECT_GE(sockets.elapsed(), 2s);
  // Reading the flood may take the clock a little past the deadline, so the end is checked as a
  // range of one pause.
  EXPECT_LE(sockets.elapsed(), 2s + 100ms);
}

// When each reply was handled, on the virtual clock.
std::vector<std::chrono::microseconds> HandledAt(fakes::FakeTool& fake) {
  std::vector<std::chrono::microseconds> handled;
  DiscoverDevices(fake.tool, {kDiscoveryListening, [&](const DeviceList&) {
                                handled.push_back(fake.sockets.elapsed());
                                return false;
                              }});
  return handled;
}

TEST_F(DiscoverDevicesTest, burstIsTakenInBatchesWhileItsFirstReplyIsTakenAtOnce) {
  constexpr int kBurst = 1000;  // one every 5 us from 300 ms on: 5 ms of replies
  for (int i = 0; i < kBurst; ++i) sockets.Arrive(300ms + i * 5us, FirstForm("Unit", static_cast<std::uint8_t>(i)));

  const std::vector<std::chrono::microseconds> handled = HandledAt(*this);

  ASSERT_EQ(handled.size(), static_cast<std::size_t>(kBurst));
  EXPECT_EQ(handled.front(), 300ms);
  for (int i = 0; i < kBurst; ++i) {
    const auto late = handled[static_cast<std::size_t>(i)] - (300ms + i * 5us);
    ASSERT_LE(late, kDiscoveryGather) << "reply " << i;
  }
  EXPECT_EQ(sockets.sleeps(), 6) << "woken once a gather, not once a reply";
  EXPECT_EQ(sockets.pauses(), 20) << "the silence around the burst paused as ever";
  EXPECT_EQ(sockets.elapsed(), 2s);
}

TEST_F(DiscoverDevicesTest, replyAfterAGatherThatFoundNothingIsTakenAtOnce) {
  sockets.Arrive(300ms, FirstForm("Alpha", 1));
  sockets.Arrive(300ms + kDiscoveryGather + 200us, FirstForm("Bravo", 2));
  sockets.Arrive(700ms, FirstForm("Charlie", 3));

  EXPECT_THAT(HandledAt(*this), ElementsAre(300ms, 300ms + kDiscoveryGather + 200us, 700ms));
  EXPECT_EQ(sockets.sleeps(), 3);
}

// Taking a datagram costs 400 us: the batch after the first wake-up ends 1.4 ms after it,
// the gather 1 ms after it.
TEST_F(DiscoverDevicesTest, gatherCountsFromTheWakeUpNotFromTheEndOfTheBatch) {
  sockets.receiveCost = 400us;
  sockets.Arrive(300ms, FirstForm("Alpha", 1));
  sockets.Arrive(300ms + 500us, FirstForm("Bravo", 2));
  sockets.Arrive(301ms + 200us, FirstForm("Charlie", 3));

  EXPECT_THAT(HandledAt(*this), ElementsAre(300ms + 400us, 301ms + 400us, 301ms + 800us));
}

TEST_F(DiscoverDevicesTest, burstAtTheDeadlineGathersNoLaterThanIt) {
  for (int i = 0; i < 1500; ++i) sockets.Arrive(1990ms + i * 100us, FirstForm("Late", static_cast<std::uint8_t>(i)));

  const std::vector<std::chrono::microseconds> handled = HandledAt(*this);

  EXPECT_EQ(sockets.elapsed(), 2s);
  ASSERT_FALSE(handled.empty());
  EXPECT_EQ(handled.back(), 2s);
}

// A call of the socket layer fails while a device answers 100 ms after the start.
struct DiscoveryFailure {
  const char* name;
  void (*arrange)(fakes::FakeSocketLayer::Failures&);
  std::vector<std::string> messages;
  std::vector<std::string> calls;
  std::vector<std::string> rows;
  int polls;  // 23 where it collects: 21 empty, the answer, the empty one after its gather
  ListOutcome outcome;
  friend void PrintTo(const DiscoveryFailure& c, std::ostream* os) { *os << c.name; }
};

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DiscoverDevicesFailure : public DiscoverDevicesTest,
                               public ::testing::WithParamInterface<DiscoveryFailure> {};

TEST_P(DiscoverDevicesFailure, showsItsMessageAndReleasesWhatItHeld) {
  const DiscoveryFailure& c = GetParam();
  c.arrange(sockets.fail);
  // The answer is queued in every case, so an empty row list means that discovery stopped before
  // collecting.
  sockets.Arrive(100ms, FirstForm("Alpha"));

  EXPECT_EQ(DiscoverDevices(tool), c.outcome);

  EXPECT_EQ(window.messages, c.messages);
  EXPECT_EQ(sockets.calls(), c.calls);
  EXPECT_EQ(window.rows, c.rows);
  EXPECT_EQ(devices.size(), c.rows.size());
  EXPECT_EQ(sockets.polls(), c.polls);
  EXPECT_EQ(sockets.openSockets(), 0u);
  // A count of zero means that no successful startup was left without its cleanup.
  EXPECT_EQ(sockets.startups(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DiscoverDevicesFailure,
    ::testing::Values(
        DiscoveryFailure{"startupRefusedOpensNothing", [](auto& f) { f.startupError = 10091; },
                         {"Network communication failed with error 10091\n"},
                         {"Startup 2.2"}, {}, 0, ListOutcome::NetworkFailed},
        DiscoveryFailure{"datagramSocketNotCreated", [](auto& f) { f.datagramSocket = true; },
                         {"Network communication failed with error 0\n"},
                         {"Startup 2.2", "Open udp failed", "Cleanup"}, {}, 0,
                         ListOutcome::NetworkFailed},
        DiscoveryFailure{"streamSocketNotCreatedClosesTheExchange",
                         [](auto& f) { f.streamSocket = true; },
                         {"Creating Server socket failed!\n"},
                         {"Startup 2.2", "Open udp 3", "NonBlocking 3", "Open tcp failed",
                          "Close 3", "Cleanup"},
                         {}, 0, ListOutcome::ServerSocketFailed},
        DiscoveryFailure{"tcpPortTakenGoesOnWithoutMessage",
                         [](auto& f) { f.bindAndListen = true; },
                         {}, kWholeDiscovery, {"Alpha"}, 23, ListOutcome::Listed},
        DiscoveryFailure{"broadcastRefusedShowsMinusOneAndCollectsToTheDeadline",
                         [](auto& f) { f.broadcast = true; },
                         {"Network communication failed with error -1\n"},
                         kWholeDiscovery, {"Alpha"}, 23, ListOutcome::NetworkFailed},
        // As far as the fake goes, a device answers all the same.
        DiscoveryFailure{"sendFailedCollectsToTheDeadlineUnreported", [](auto& f) { f.send = true; },
                         {}, kWholeDiscovery, {"Alpha"}, 23, ListOutcome::NotSent},
        DiscoveryFailure{"sendFailedAfterARefusedBroadcastIsTheRefusal",
                         [](auto& f) {
                           f.broadcast = true;
                           f.send = true;
                         },
                         {"Network communication failed with error -1\n"},
                         kWholeDiscovery, {"Alpha"}, 23, ListOutcome::NetworkFailed},
        DiscoveryFailure{"releaseFailureIsReportedAndTheDevicesStay",
                         [](auto& f) {
                           f.cleanup = true;
                           f.lastError = 10093;
                         },
                         {"WSACleanup failed with error 10093\n"}, kWholeDiscovery, {"Alpha"}, 23,
                         ListOutcome::NetworkFailed}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace veltrane
