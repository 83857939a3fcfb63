// SPDX-License-Identifier: MIT
#include "protocol/device_exchange.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "tests/fakes/datagram_bytes.h"
#include "tests/fakes/fake_socket_layer.h"
#include "tests/fakes/fake_window.h"

namespace veltrane {
namespace {

using namespace std::chrono_literals;
using fakes::Bytes;
using fakes::DatagramBytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Tests DeviceExchange against a socket layer with simulated time and a window that records
// messages. An exchange is opened, sends a request by broadcast, waits for a reply or collects
// datagrams, and is closed. A wait passes over what does not match the command, the MAC and the
// least size it was given, and ends at its deadline. Besides results, the tests compare the exact
// sequence of socket calls, the polls and pauses, and the elapsed time, so a change in the waiting
// loop can fail many of them at once.
const MacAddress kDevice{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
const MacAddress kOther{0x00, 0x11, 0x22, 0x33, 0x44, 0x66};

// Builds a reply with the command in its low byte and the MAC at offset 6. The default of 116
// bytes is the size the tests await for system information.
Bytes Reply(std::uint16_t command, const MacAddress& mac, std::size_t size = 116) {
  return DatagramBytes(size)
      .At(0, {static_cast<std::uint8_t>(command), 0})
      .At(6, {mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]});
}

class DeviceExchangeTest : public ::testing::Test {
 protected:
  // Opens, sends a system-information request to kDevice and waits for its 116-byte reply.
  std::optional<Bytes> AwaitSystemInfo(WaitLimits limits = kShortWait) {
    if (!exchange.Open(kSocketVersion11)) return std::nullopt;
    exchange.Send(Request(CMD_GET_SYSTEM_INFO, kDevice));
    // The 116 is the least size accepted, not the exact one: a reply of 1024 bytes also passes in
    // a test below, and one of 115 does not.
    const auto reply = exchange.Await({CMD_GET_SYSTEM_INFO, kDevice, 116}, limits);
    if (!reply) return std::nullopt;
    return Bytes(reply->begin(), reply->end());
  }

  fakes::FakeSocketLayer sockets;
  fakes::FakeWindow window;
  // Declared last because it is built on the two fakes and must be destroyed before them: its
  // destructor closes whatever is still open through sockets.
  DeviceExchange exchange{sockets, window};
};

TEST_F(DeviceExchangeTest, shouldSendOnceToTheBroadcastAddressAndCloseWhatItOpened) {
  ASSERT_TRUE(exchange.Open(kSocketVersion11));
  exchange.Send(Request(CMD_GET_SYSTEM_INFO, kDevice));
  exchange.Close();

  // The 3 is the number the fake gives to the socket, and 12 is the size of a request without
  // payload. The socket is closed before the cleanup.
  EXPECT_THAT(sockets.calls(), ElementsAre("Startup 1.1", "Open udp 3", "NonBlocking 3",
                                           "Broadcast 3", "SendTo 3 12", "Close 3", "Cleanup"));
  ASSERT_EQ(sockets.sent().size(), 1u);
  // All ones is the limited broadcast address, so the request reaches devices whatever address
  // they have.
  EXPECT_EQ(sockets.sent()[0].destination.address, 0xFFFFFFFFu);
  EXPECT_EQ(sockets.sent()[0].destination.port, 1638);
  EXPECT_THAT(window.messages, IsEmpty());
}

TEST_F(DeviceExchangeTest, silentDeviceCostsLimitPlusOnePollsAndLimitPauses) {
  struct Case { WaitLimits limits; int polls; int pauses; std::chrono::microseconds elapsed; };
  for (const Case& c : {Case{kShortWait, 21, 20, 2s}, Case{kLongWait, 201, 200, 20s}}) {
    fakes::FakeSocketLayer silent;
    DeviceExchange wait(silent, window);
    ASSERT_TRUE(wait.Open(kSocketVersion11));
    wait.Send(Request(CMD_GET_SYSTEM_INFO, kDevice));

    EXPECT_FALSE(wait.Await({CMD_GET_SYSTEM_INFO, kDevice, 116}, c.limits));
    EXPECT_EQ(silent.polls(), c.polls);
    EXPECT_EQ(silent.pauses(), c.pauses);
    EXPECT_EQ(silent.elapsed(), c.elapsed);
  }
  EXPECT_THAT(window.messages, IsEmpty());
}

TEST_F(DeviceExchangeTest, replyArrivingDuringAPauseIsTakenWhenItArrives) {
  sockets.Arrive(250ms, Reply(CMD_GET_SYSTEM_INFO, kDevice));

  ASSERT_TRUE(AwaitSystemInfo());
  // 250 ms lies between the pause ends at 200 and 300 ms, so an exact match shows that an arrival
  // cuts the pause short.
  EXPECT_EQ(sockets.elapsed(), 250ms);
}

TEST_F(DeviceExchangeTest, strayDatagramsArePassedOverUntilTheAwaitedReply) {
  sockets.Arrive(100ms, Reply(CMD_GET_NETWORK_INFO, kDevice));    // another command
  sockets.Arrive(200ms, Reply(CMD_GET_SYSTEM_INFO, kOther));      // another device
  sockets.Arrive(300ms, Reply(CMD_GET_SYSTEM_INFO, kDevice, 115));  // too short to read
  sockets.Arrive(400ms, Bytes{0x10});                              // not even a header
  // Status 7 marks the reply that should be taken; the strays before it leave the status at zero,
  // so the check on byte 2 can tell them apart.
  sockets.Arrive(500ms, DatagramBytes(116)
                            .At(0, {0x10, 0x00, 0x07, 0x00})  // command 16, status 7
                            .At(6, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));

  const auto reply = AwaitSystemInfo();

  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[2], 0x07);  // the awaited one, not a stray before it
  EXPECT_EQ(sockets.elapsed(), 500ms);
}

TEST_F(DeviceExchangeTest, onlyStrayDatagramsEndInTimeOutAtTheDeadline) {
  // The twenty strays come at 50, 150 and so on up to 1950 ms, so all of them fall within the 2 s
  // wait and each one interrupts a pause.
  for (int i = 0; i < 20; ++i) sockets.Arrive(i * 100ms + 50ms, Reply(CMD_GET_NETWORK_INFO, kDevice));

  EXPECT_FALSE(AwaitSystemInfo());
  // The deadline is fixed when the wait begins: pauses cut short by strays must neither shorten
  // the wait nor extend it.
  EXPECT_EQ(sockets.elapsed(), 2s);
  // Passed-over datagrams are taken off the queue, not left for a later wait.
  EXPECT_EQ(sockets.queued(), 0u);
}

TEST_F(DeviceExchangeTest, floodCannotHoldTheWaitPastItsDeadline) {
  // One stray datagram every 10 microseconds for five seconds.
  for (int i = 0; i < 500'000; ++i) sockets.Arrive(i * 10us, Reply(CMD_DISCOVER, kOther, 60));

  // There are 500'000 strays at 10 microseconds each, which is five seconds of traffic for a wait
  // of two. A loop that looked at the clock only after an empty receive could run on for as long
  // as the flood lasts.
  EXPECT_FALSE(AwaitSystemInfo());
  EXPECT_GE(sockets.elapsed(), 2s);
  // Allows an overrun of at most one pause.
  EXPECT_LE(sockets.elapsed(), 2s + 100ms);
}

TEST_F(DeviceExchangeTest, datagramOverMaximumSizeIsDroppedAsAnEmptyPoll) {
  // 1024 bytes is the largest datagram accepted, and this one is a single byte over. Its header
  // matches the awaited reply, so its size alone can be what rules it out.
  Bytes oversize = Reply(CMD_GET_SYSTEM_INFO, kDevice, 1025);
  Bytes largest = Reply(CMD_GET_SYSTEM_INFO, kDevice, 1024);
  // Marks the last byte, so the check at the end shows that the largest datagram arrives uncut.
  largest[1023] = 0xAB;
  sockets.Arrive(100ms, oversize);
  sockets.Arrive(200ms, largest);

  const auto reply = AwaitSystemInfo();

  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->size(), 1024u);
  EXPECT_EQ(reply->back(), 0xAB);
}

TEST_F(DeviceExchangeTest, onlyAnEmptyReceivePausesNotOneThatDroppedAnOversizeDatagram) {
  // A layer that queues datagrams in memory cannot be watched by a pause for what it holds,
  // so nothing but an empty receive may be followed by one.
  for (int i = 0; i < 3; ++i) sockets.Arrive(100ms, Reply(CMD_GET_SYSTEM_INFO, kDevice, 1025));
  // All four are there at 100 ms: the first receive finds nothing and pauses, then three oversize
  // datagrams and the reply are taken one after another without a further pause.
  sockets.Arrive(100ms, Reply(CMD_GET_SYSTEM_INFO, kDevice));

  ASSERT_TRUE(AwaitSystemInfo());
  EXPECT_EQ(sockets.pauses(), 1);  // the one before anything had arrived
}

TEST_F(DeviceExchangeTest, lateReplyToAnEarlierRequestDoesNotEndTheNextWait) {
  ASSERT_TRUE(exchange.Open(kSocketVersion11));
  exchange.Send(Request(CMD_GET_SYSTEM_INFO, kDevice));
  EXPECT_FALSE(exchange.Await({CMD_GET_SYSTEM_INFO, kDevice, 116}, kShortWait));
  sockets.ArriveIn(0ms, Reply(CMD_GET_SYSTEM_INFO, kDevice));  // arrives after the wait gave up
  // The hook is set only now, so that the first request stays unanswered and the network reply
  // comes 30 ms after the second one.
  sockets.onSend = [&](const auto&) { sockets.ArriveIn(30ms, Reply(CMD_GET_NETWORK_INFO, kDevice, 88)); };
  exchange.Send(Request(CMD_GET_NETWORK_INFO, kDevice));

  const auto reply = exchange.Await({CMD_GET_NETWORK_INFO, kDevice, 88}, kShortWait);

  ASSERT_TRUE(reply);
  // The late reply with command 16 is first in the queue, and it has to be passed over for the one
  // with command 18.
  EXPECT_EQ((*reply)[0], 18);
  // The first wait used its full 2 s and the second only the 30 ms to its own reply.
  EXPECT_EQ(sockets.elapsed(), 2s + 30ms);
}

TEST_F(DeviceExchangeTest, sendFailureIsSilentAndTheWaitRunsToItsTimeOut) {
  sockets.fail.send = true;

  EXPECT_FALSE(AwaitSystemInfo());
  // A failed send does not shorten the wait: the polls are the same 21 as for a device that stays
  // silent.
  EXPECT_EQ(sockets.polls(), 21);
  EXPECT_THAT(window.messages, IsEmpty());
}

// The sender learns it, though no message says it.
TEST_F(DeviceExchangeTest, sendTellsWhetherTheRequestWentOutAnywhere) {
  sockets.interfaces = {{.index = InterfaceIndex{3}, .name = "eth0"}};
  ASSERT_TRUE(exchange.Open(kSocketVersion11));

  sockets.fail.sendVia = {InterfaceIndex{3}};
  EXPECT_TRUE(exchange.Send(Request(CMD_GET_SYSTEM_INFO, kDevice), InterfaceIndex{3}));
  sockets.fail.sendVia = {InterfaceIndex{3}, kNoInterface};
  EXPECT_FALSE(exchange.Send(Request(CMD_GET_SYSTEM_INFO, kDevice), InterfaceIndex{3}));
  sockets.fail.sendVia.clear();
  sockets.fail.send = true;
  EXPECT_FALSE(exchange.Send(Request(CMD_DISCOVER, MacAddress{})));
  EXPECT_THAT(window.messages, IsEmpty());
}

TEST_F(DeviceExchangeTest, collectTellsTheInterfaceEachDatagramCameInOnAndItsSender) {
  sockets.Arrive(100ms, Reply(CMD_DISCOVER, kDevice, 53), InterfaceIndex{7}, 0x0A000005);
  sockets.Arrive(200ms, Reply(CMD_DISCOVER, kOther, 53));
  ASSERT_TRUE(exchange.Open(kSocketVersion22));
  exchange.Send(Request(CMD_DISCOVER, MacAddress{}));
  std::vector<std::tuple<std::uint8_t, InterfaceIndex, std::uint32_t>> heard;

  exchange.Collect(
      {kShortWait.span(), kShortWait.pause},
      [&](DeviceExchange::Datagram datagram, InterfaceIndex interfaceIndex, std::uint32_t from) {
        heard.emplace_back(datagram[11], interfaceIndex, from);
      },
      [] { return false; });

  EXPECT_THAT(heard, ElementsAre(std::tuple{kDevice[5], InterfaceIndex{7}, 0x0A000005u},
                                 std::tuple{kOther[5], fakes::FakeSocketLayer::kDefaultInterface, 0u}));
}

TEST_F(DeviceExchangeTest, awaitTakesTheReplyOnWhicheverInterfaceItComes) {
  constexpr InterfaceIndex kCable{2};
  constexpr InterfaceIndex kWifi{3};
  sockets.interfaces = {{.index = kCable, .name = "eth0"}, {.index = kWifi, .name = "wlan0"}};
  sockets.onSend = [&](const auto&) { sockets.ArriveIn(40ms, Reply(CMD_GET_SYSTEM_INFO, kDevice), kCable); };
  ASSERT_TRUE(exchange.Open(kSocketVersion11));
  // The request goes out on one interface and the reply comes in on the other; the wait matches on
  // the contents of the datagram and not on where it came in.
  exchange.Send(Request(CMD_GET_SYSTEM_INFO, kDevice), kWifi);

  EXPECT_TRUE(exchange.Await({CMD_GET_SYSTEM_INFO, kDevice, 116}, kShortWait));
  EXPECT_EQ(sockets.elapsed(), 40ms);
}

constexpr InterfaceIndex kIf1{1};
constexpr InterfaceIndex kIf2{2};
constexpr InterfaceIndex kIf3{3};

// One send with the interface the device was heard on, those present and those that refuse. The
// expected sends list each attempt, refused ones included, while wentOutVia names the interface of
// the one that succeeded.
struct InterfaceCase {
  const char* name;
  InterfaceIndex heardOn;
  std::vector<InterfaceIndex> present;  // the workstation's interfaces at the send
  std::set<InterfaceIndex> refusing;    // interfaces whose sends fail
  std::vector<std::string> sends;
  InterfaceIndex wentOutVia;
  friend void PrintTo(const InterfaceCase& c, std::ostream* os) { *os << c.name; }
};

class SendInterface : public ::testing::TestWithParam<InterfaceCase> {};

TEST_P(SendInterface, goesOutOnceOnTheInterfaceHeardOnOrElseOnEvery) {
  const InterfaceCase& c = GetParam();
  fakes::FakeSocketLayer sockets;
  fakes::FakeWindow window;
  for (const InterfaceIndex index : c.present) {
    sockets.interfaces.push_back({.index = index, .name = "if" + std::to_string(index.value)});
  }
  sockets.fail.sendVia = c.refusing;
  sockets.Arrive(300ms, Reply(CMD_GET_SYSTEM_INFO, kDevice));
  DeviceExchange exchange(sockets, window);
  ASSERT_TRUE(exchange.Open(kSocketVersion11));

  EXPECT_TRUE(exchange.Send(Request(CMD_GET_SYSTEM_INFO, kDevice), c.heardOn));
  const auto reply = exchange.Await({CMD_GET_SYSTEM_INFO, kDevice, 116}, kShortWait);

  std::vector<std::string> sends;
  for (const std::string& call : sockets.calls()) {
    if (call.starts_with("SendTo")) sends.push_back(call);
  }
  EXPECT_EQ(sends, c.sends);
  ASSERT_EQ(sockets.sent().size(), 1u) << "one request went out";
  EXPECT_EQ(sockets.sent()[0].interfaceIndex, c.wentOutVia);
  EXPECT_TRUE(reply);
  EXPECT_EQ(sockets.elapsed(), 300ms);
  EXPECT_THAT(window.messages, IsEmpty());
}

// An entry with "via" is a send on one interface, and one without is the send on every interface.
// When interface 3 is no longer present it is not tried at all; when it is present but refuses,
// the general send follows as a second attempt.
INSTANTIATE_TEST_SUITE_P(
    Table, SendInterface,
    ::testing::Values(
        InterfaceCase{"theInterfaceHeardOn", kIf3, {kIf1, kIf2, kIf3}, {}, {"SendTo 3 12 via 3"}, kIf3},
        InterfaceCase{"noneKnownGoesOnEvery", kNoInterface, {kIf1, kIf2, kIf3}, {}, {"SendTo 3 12"},
                      kNoInterface},
        InterfaceCase{"interfaceGoneGoesOnEvery", kIf3, {kIf1, kIf2}, {}, {"SendTo 3 12"}, kNoInterface},
        InterfaceCase{"refusedThereGoesOnEvery", kIf3, {kIf1, kIf2, kIf3}, {kIf3},
                      {"SendTo 3 12 via 3", "SendTo 3 12"}, kNoInterface}),
    [](const auto& test) { return test.param.name; });

TEST_F(DeviceExchangeTest, closesOnDestructionWhenTheOperationDidNot) {
  {
    // The inner scope ends without a Close, so the destructor alone has to close the socket and
    // undo the startup, which the two zero counts check.
    DeviceExchange forgotten(sockets, window);
    ASSERT_TRUE(forgotten.Open(kSocketVersion22));
  }
  EXPECT_EQ(sockets.openSockets(), 0u);
  EXPECT_EQ(sockets.startups(), 0);
}

struct OpenFailure {
  const char* name;
  void (*arrange)(fakes::FakeSocketLayer::Failures&);
  bool opens;
  std::vector<std::string> messages;
  std::vector<std::string> calls;
  friend void PrintTo(const OpenFailure& c, std::ostream* os) { *os << c.name; }
};

class DeviceExchangeFailure : public ::testing::TestWithParam<OpenFailure> {};

TEST_P(DeviceExchangeFailure, showsItsMessageAndReleasesWhatItHeld) {
  const OpenFailure& c = GetParam();
  fakes::FakeSocketLayer sockets;
  fakes::FakeWindow window;
  c.arrange(sockets.fail);
  {
    DeviceExchange exchange(sockets, window);
    EXPECT_EQ(exchange.Open(kSocketVersion11), c.opens);
    if (c.opens) exchange.Send(Request(CMD_GET_SYSTEM_INFO, kDevice));
    exchange.Close();
    EXPECT_EQ(exchange.FailureReported(), !c.messages.empty()) << "each message is a failure";
  }
  EXPECT_EQ(window.messages, c.messages);
  EXPECT_EQ(sockets.calls(), c.calls);
  EXPECT_EQ(sockets.openSockets(), 0u);
}

// What is released follows from how far Open came: a refused startup has no Cleanup, and a socket
// that was not created has a Cleanup but no Close. A refused non-blocking mode is passed over
// without a message. A refused broadcast is reported with -1, yet the exchange stays open and
// still sends.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceExchangeFailure,
    ::testing::Values(
        OpenFailure{"startupRefused", [](auto& f) { f.startupError = 10091; }, false,
                    {"Network communication failed with error 10091\n"}, {"Startup 1.1"}},
        OpenFailure{"startupRefusedNegative", [](auto& f) { f.startupError = -7; }, false,
                    {"Network communication failed with error -7\n"}, {"Startup 1.1"}},
        OpenFailure{"socketNotCreated", [](auto& f) { f.datagramSocket = true; }, false,
                    {"Network communication failed with error 0\n"},
                    {"Startup 1.1", "Open udp failed", "Cleanup"}},
        OpenFailure{"socketNotCreatedAndReleaseFails",
                    [](auto& f) {
                      f.datagramSocket = true;
                      f.cleanup = true;
                      // This number appears in the message about the release but not in the one
                      // about the socket, which says 0 in spite of it.
                      f.lastError = 10093;
                    },
                    false,
                    {"Network communication failed with error 0\n",
                     "WSACleanup failed with error 10093\n"},
                    {"Startup 1.1", "Open udp failed", "Cleanup"}},
        OpenFailure{"nonBlockingRefused", [](auto& f) { f.nonBlocking = true; }, true, {},
                    {"Startup 1.1", "Open udp 3", "NonBlocking 3", "Broadcast 3", "SendTo 3 12",
                     "Close 3", "Cleanup"}},
        OpenFailure{"broadcastRefusedStillSends", [](auto& f) { f.broadcast = true; }, true,
                    {"Network communication failed with error -1\n"},
                    {"Startup 1.1", "Open udp 3", "NonBlocking 3", "Broadcast 3", "SendTo 3 12",
                     "Close 3", "Cleanup"}},
        OpenFailure{"releaseFails",
                    [](auto& f) {
                      f.cleanup = true;
                      // The release message takes its number from here, and it comes last, after
                      // the request has gone out and the socket is closed.
                      f.lastError = 10093;
                    },
                    true, {"WSACleanup failed with error 10093\n"},
                    {"Startup 1.1", "Open udp 3", "NonBlocking 3", "Broadcast 3", "SendTo 3 12",
                     "Close 3", "Cleanup"}}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace veltrane
