// SPDX-License-Identifier: MIT
#include "inventory/network_update.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "inventory/details_query.h"
#include "inventory/discovery_reply.h"
#include "tests/fakes/fake_tool.h"
#include "tests/fakes/scripted_devices.h"

namespace veltrane {
namespace {

using namespace std::chrono_literals;
using fakes::Announcement;
using fakes::Bytes;
using fakes::NetworkInfoReply;
using fakes::SetNetworkInfoReply;
using fakes::SystemInfoReply;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The two addresses differ in the last octet alone, so matching a device or its answer takes the
// whole MAC.
const MacAddress kFirst{0x00, 0x11, 0x22, 0x33, 0x44, 0x01};
const MacAddress kSecond{0x00, 0x11, 0x22, 0x33, 0x44, 0x02};

class OnApplyTest : public ::testing::Test, protected fakes::FakeTool {
 protected:
  OnApplyTest() {
    // Two devices fresh from the factory: one name.
    for (const MacAddress& mac : {kFirst, kSecond}) {
      // The replies are keyed by command number: 16 asks for system info, 18 for network info, 19
      // sets the network info. Tests replace or erase an entry to change how the device answers.
      scripted.Add({mac, Announcement(mac, "NAS", "192.168.1.10"),
                    {{16, SystemInfoReply(mac, "V1.0", "NAS", "")},
                     {18, NetworkInfoReply(mac, 0, "192.168.1.10", "255.255.255.0",
                                           "192.168.1.1", "", "")},
                     {19, SetNetworkInfoReply(mac, 0)}}});
      // Adds the row straight from the announcement, without a discovery, so no datagram has been
      // sent when a test begins.
      devices.AddDevice(ReadDiscoveryReply(scripted.devices().back().announcement));
    }
    // Row 1 is kSecond, so code that finds a device by name would end up at the wrong one, row 0.
    window.selectedRow = 1;
    window.protocolChoice = 0;
    // These settings agree with each other, the gateway being inside the subnet, so a test that
    // leaves them alone meets no confirmation.
    SetPanel({"192.168.1.77", "255.255.255.0", "192.168.1.254", "1.1.1.1", "9.9.9.9"});
  }

  // The five entries as the user typed them.
  void SetPanel(const std::array<std::string, 5>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      window.texts[fakes::kAddressEntries[i]] = entries[i];
      window.edited.insert(fakes::kAddressEntries[i]);
    }
  }
  fakes::ScriptedDevices::Device& first() { return scripted.devices()[0]; }
  fakes::ScriptedDevices::Device& second() { return scripted.devices()[1]; }
  // The update's 88 bytes to the second device, its header written out: command 19, status
  // 0, length 76, the device's MAC; the payload for the test to write.
  static fakes::DatagramBytes RequestToSecond() {
    fakes::DatagramBytes bytes(88);
    bytes.At(0, {0x13, 0x00, 0x00, 0x00, 0x4C, 0x00}).At(6, {0x00, 0x11, 0x22, 0x33, 0x44, 0x02});
    return bytes;
  }
  const Bytes& applyRequest() const { return sockets.sent().front().bytes; }

  fakes::ScriptedDevices scripted{sockets};
};

TEST_F(OnApplyTest, sendsThePanelAsEightyEightBytes) {
  SetPanel({"192.168.1.77", "255.255.255.255", "", "10.1.0.0", "8.8.4.4"});

  // The window declines a confirmation unless a test sets confirms, so a request that went out
  // also shows that these settings raised no question.
  OnApply(tool);

  const Bytes expected = RequestToSecond()
                           .At(12, {0x00})            // Static IP
                           .At(13, "192.168.1.77")    // zero-padded to 15
                           .At(28, "255.255.255.255")  // 15 characters, no terminator
                           .At(43, "")                 // a blank entry is sent blank
                           .At(58, "10.1.0.0")
                           .At(73, "8.8.4.4");
  EXPECT_EQ(applyRequest(), expected);
}

// With the box never set the device's own protocol goes back (static, as its announcement
// left the record), and the typed entries go out even where they are disabled; under DHCP
// the device's own texts go back (here those of its announcement: the IP address alone).
TEST_F(OnApplyTest, sendsTheProtocolByteAsChosenAndTypedEntriesUnlessDhcp) {
  struct Case { int choice; std::uint8_t byte; const char* ip; const char* secondaryDns; };
  for (const Case c : {Case{1, 0x01, "192.168.1.10", ""}, Case{-1, 0x00, "192.168.1.77", "9.9.9.9"}}) {
    fakes::FakeTool quiet{.window = window};
    quiet.devices.AddDevice(ReadDiscoveryReply(Announcement(kSecond, "NAS", "192.168.1.10")));
    quiet.window.selectedRow = 0;
    quiet.window.protocolChoice = -1;
    quiet.window.protocolChosen = false;
    if (c.choice >= 0) quiet.window.ChooseProtocol(c.choice);
    for (ControlId entry : fakes::kAddressEntries) quiet.window.disabled[entry] = true;

    OnApply(quiet.tool);

    const Bytes& sent = quiet.sockets.sent().front().bytes;
    const auto field = [&](std::size_t offset) {  // up to its first zero byte
      const auto begin = sent.begin() + static_cast<std::ptrdiff_t>(offset);
      return std::string(begin, std::find(begin, begin + 15, 0));
    };
    EXPECT_EQ(sent[12], c.byte);
    EXPECT_EQ(field(13), c.ip);
    EXPECT_EQ(field(73), c.secondaryDns);
  }
}

// A DHCP device: the user chose Static, began an address, and chose DHCP again. What was
// typed stays in the entries but is not the device's setting.
TEST_F(OnApplyTest, underDhcpSendsTheAddressesAsTheDeviceReportedThem) {
  second().replies[18] = NetworkInfoReply(kSecond, 1, "192.168.1.10", "255.255.255.0",
                                          "192.168.1.1", "192.168.1.2", "");
  QueryDeviceDetails(tool);
  window.ChooseProtocol(0);
  window.texts[ControlId::IpAddressEntry] = "10.1..";
  window.texts[ControlId::SecondaryDnsEntry] = "8.8.8.8";
  window.edited = {ControlId::IpAddressEntry, ControlId::SecondaryDnsEntry};
  window.ChooseProtocol(1);
  const std::size_t before = sockets.sent().size();

  OnApply(tool);

  ASSERT_GT(sockets.sent().size(), before);
  const Bytes expected = RequestToSecond()
                           .At(12, {0x01})  // DHCP
                           .At(13, "192.168.1.10")
                           .At(28, "255.255.255.0")
                           .At(43, "192.168.1.1")
                           .At(58, "192.168.1.2")
                           .At(73, "");
  EXPECT_EQ(sockets.sent()[before].bytes, expected);
  EXPECT_THAT(window.confirmations, IsEmpty());
}

// A DHCP device switched to Static with blank fields would lose its address: the check
// puts it to the user, and nothing goes out unless confirmed.
TEST_F(OnApplyTest, staticWithTheDevicesBlankAddressIsConfirmedFirst) {
  second().replies[18] = NetworkInfoReply(kSecond, 1, "", "", "", "", "");
  QueryDeviceDetails(tool);
  window.edited.clear();
  window.ChooseProtocol(0);
  const std::size_t before = sockets.sent().size();

  OnApply(tool);

  EXPECT_THAT(window.confirmations,
              ElementsAre(ElementsAre("The IP address is empty.", "The subnet mask is empty.")));
  EXPECT_EQ(sockets.sent().size(), before);
}

// What the details query stored, for the fields the user left alone: every one of the 15
// bytes, also those after a zero and text an address entry cannot show.
TEST_F(OnApplyTest, sendsUneditedFieldsBackAsTheDeviceReportedThem) {
  // The explicit length of 12 keeps the zero and the "old" after it, where a plain literal would
  // end at the zero. The mask with its two blanks fills all 15 bytes.
  second().replies[18] = NetworkInfoReply(kSecond, 0, "192.168.1.11", "255.255.255.0  ",
                                          " 192.168.1.1", std::string_view("8.8.8.8\n\0old", 12),
                                          "1.2.3");
  QueryDeviceDetails(tool);
  // The window's entry blanks what it cannot show; the user typed only the IP address.
  window.texts[ControlId::SubnetMaskEntry] = "";
  // Were these blanked entries taken for the user's wish, the update would erase the device's mask
  // and gateway; the missing edited marks prevent that.
  window.texts[ControlId::GatewayEntry] = "";
  window.texts[ControlId::IpAddressEntry] = "192.168.1.77";
  window.edited = {ControlId::IpAddressEntry};
  const std::size_t before = sockets.sent().size();

  OnApply(tool);

  ASSERT_GT(sockets.sent().size(), before);
  const Bytes expected = RequestToSecond()
                           .At(12, {0x00})
                           .At(13, "192.168.1.77")
                           .At(28, "255.255.255.0  ")
                           .At(43, " 192.168.1.1")
                           .At(58, std::string_view("8.8.8.8\n\0old", 12))
                           .At(73, "1.2.3");
  EXPECT_EQ(sockets.sent()[before].bytes, expected);
  EXPECT_THAT(window.confirmations, IsEmpty());
}

// The protocol byte of an update the user may not have touched. The box shows only static
// and DHCP: a device reporting another value leaves whatever was there before in it.
struct ProtocolByteCase {
  const char* name;
  int shownBefore;     // the protocol the other device reported, shown first; -1: none shown
  int chosenBefore;    // the user's choice while that device was shown; -1: none
  std::uint8_t reported;  // by the device updated
  int chosen;          // the user's choice for it; -1: the box left as it was
  std::uint8_t sent;   // byte 12 of the update
  friend void PrintTo(const ProtocolByteCase& c, std::ostream* os) { *os << c.name; }
};

class OnApplyProtocolByte : public OnApplyTest, public ::testing::WithParamInterface<ProtocolByteCase> {};

TEST_P(OnApplyProtocolByte, isTheDevicesOwnUnlessTheUserChoseOne) {
  const ProtocolByteCase& c = GetParam();
  second().replies[18] = NetworkInfoReply(kSecond, c.reported, "192.168.1.11", "255.255.255.0",
                                          "192.168.1.1", "192.168.1.2", "192.168.1.3");
  window.protocolChoice = -1;  // as the window starts
  window.protocolChosen = false;
  if (c.shownBefore >= 0) {
    first().replies[18] = NetworkInfoReply(kFirst, static_cast<std::uint8_t>(c.shownBefore), "192.168.1.9",
                                           "255.255.255.0", "192.168.1.1", "", "");
    window.selectedRow = 0;
    ASSERT_EQ(QueryDeviceDetails(tool), DetailsOutcome::Shown);
    if (c.chosenBefore >= 0) window.ChooseProtocol(c.chosenBefore);
  }
  window.selectedRow = 1;
  ASSERT_EQ(QueryDeviceDetails(tool), DetailsOutcome::Shown);
  if (c.chosen >= 0) window.ChooseProtocol(c.chosen);
  const std::size_t before = sockets.sent().size();

  OnApply(tool);

  ASSERT_GT(sockets.sent().size(), before);
  const Bytes expected = RequestToSecond()
                           .At(12, {c.sent})
                           .At(13, "192.168.1.11")
                           .At(28, "255.255.255.0")
                           .At(43, "192.168.1.1")
                           .At(58, "192.168.1.2")
                           .At(73, "192.168.1.3");
  EXPECT_EQ(sockets.sent()[before].bytes, expected);
  EXPECT_THAT(window.confirmations, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, OnApplyProtocolByte,
    ::testing::Values(
        ProtocolByteCase{"untouchedAfterADhcpDevice", 1, -1, 2, -1, 0x02},
        ProtocolByteCase{"untouchedAfterAProtocolTwoDevice", 2, -1, 1, -1, 0x01},
        ProtocolByteCase{"untouchedWithTheBoxNeverSet", -1, -1, 2, -1, 0x02},
        ProtocolByteCase{"chosenForTheDeviceShownBefore", 0, 1, 2, -1, 0x02},
        ProtocolByteCase{"changedByTheUserToStatic", 1, -1, 2, 0, 0x00},
        ProtocolByteCase{"changedByTheUserToTheDhcpShown", 1, -1, 2, 1, 0x01},
        ProtocolByteCase{"changedByTheUserFromDhcp", -1, -1, 1, 0, 0x00}),
    [](const auto& test) { return test.param.name; });

// The check judges what goes out: a device that reports protocol 2 and no addresses, shown
// after a DHCP device, would get them back blank with protocol 2, not DHCP.
TEST_F(OnApplyTest, checksTheProtocolByteItWouldSend) {
  first().replies[18] = NetworkInfoReply(kFirst, 1, "192.168.1.9", "255.255.255.0", "", "", "");
  second().replies[18] = NetworkInfoReply(kSecond, 2, "", "", "", "", "");
  window.selectedRow = 0;
  QueryDeviceDetails(tool);
  window.selectedRow = 1;
  QueryDeviceDetails(tool);
  const std::size_t before = sockets.sent().size();

  EXPECT_EQ(OnApply(tool), ApplyOutcome::Declined);

  EXPECT_THAT(window.confirmations,
              ElementsAre(ElementsAre("The IP address is empty.", "The subnet mask is empty.")));
  EXPECT_EQ(sockets.sent().size(), before);
}

// A settings check finding is put to the user before anything goes out.
TEST_F(OnApplyTest, findingsAreConfirmedBeforeAnythingIsSent) {
  // The fixture has already marked the gateway as edited, so this text is what gets checked and
  // sent.
  window.texts[ControlId::GatewayEntry] = "10.0.0.1";
  const std::vector<std::string> findings{
      "The default gateway 10.0.0.1 is outside the subnet of the IP address (192.168.1.77 with "
      "mask 255.255.255.0): the device could not reach it."};

  // Drops what the setup logged, so the log below holds this one attempt.
  window.log.clear();
  EXPECT_EQ(OnApply(tool), ApplyOutcome::Declined);

  EXPECT_THAT(window.confirmations, ElementsAre(findings));
  EXPECT_THAT(window.log, ElementsAre("confirm no")) << "no refresh, nothing else changed";
  EXPECT_THAT(sockets.calls(), IsEmpty()) << "no socket even opened";

  // The same settings a second time, now with consent. The confirmations add up over both
  // attempts, hence two below.
  window.confirms = true;
  EXPECT_EQ(OnApply(tool), ApplyOutcome::Applied);

  ASSERT_EQ(window.confirmations.size(), 2u);
  ASSERT_FALSE(sockets.sent().empty());
  // The gateway field starts at 43 and the text has 8 characters, so it ends before 51.
  EXPECT_EQ(std::string(applyRequest().begin() + 43, applyRequest().begin() + 51), "10.0.0.1");
  EXPECT_EQ(window.selectedRow, 1);
}

TEST_F(OnApplyTest, acceptedUpdateRediscoversAndReselectsTheSameDeviceByMac) {
  // The script does not carry out an update by itself; this reply stands for the device's new
  // settings, which the query after the rediscovery reads and shows.
  second().replies[18] = NetworkInfoReply(kSecond, 0, "192.168.1.77", "255.255.255.0",
                                          "192.168.1.254", "1.1.1.1", "9.9.9.9");

  EXPECT_EQ(OnApply(tool), ApplyOutcome::Applied);

  EXPECT_THAT(window.messages, IsEmpty());
  EXPECT_THAT(window.confirmations, IsEmpty()) << "sound settings go out unasked";
  EXPECT_THAT(window.rows, ElementsAre("NAS", "NAS"));
  EXPECT_EQ(window.selectedRow, 1) << "the updated device, not the first of that name";
  EXPECT_EQ(window.text(ControlId::IpAddressEntry), "192.168.1.77");
  EXPECT_EQ(window.text(ControlId::GatewayEntry), "192.168.1.254");
  EXPECT_TRUE(window.enabled(ControlId::ApplyButton));
  // The update, the rediscovery and the query have all used the network by now, so zero here means
  // that what they opened and started was also released.
  EXPECT_EQ(sockets.openSockets(), 0u);
  EXPECT_EQ(sockets.startups(), 0);
}

TEST_F(OnApplyTest, refusalIsReportedAndTheDeviceIsStillReselected) {
  // A non-zero status in the answer to command 19 is a refusal, unlike the missing answer of the
  // time-out tests.
  second().replies[19] = SetNetworkInfoReply(kSecond, 1);

  EXPECT_EQ(OnApply(tool), ApplyOutcome::Refused);

  EXPECT_THAT(window.messages, ElementsAre("Set network info failed!"));
  EXPECT_EQ(window.selectedRow, 1);
  EXPECT_EQ(window.text(ControlId::IpAddressEntry), "192.168.1.10");
}

TEST_F(OnApplyTest, silentDeviceTimesOutAfterTwoHundredOnePolls) {
  second().replies.erase(19);
  // Stays at -1 if no message comes, so the count below cannot match by accident.
  int polls = -1;
  std::chrono::microseconds elapsed{};
  // Read at the moment of the message, because OnApply goes on to rediscover after the time-out
  // and would raise both figures.
  window.onMessage = [&](const std::string&) {
    polls = sockets.polls();
    elapsed = sockets.elapsed();
  };

  EXPECT_EQ(OnApply(tool), ApplyOutcome::TimedOut);

  EXPECT_THAT(window.messages, ElementsAre("Time out:Set network info!"));
  EXPECT_EQ(polls, 201);
  EXPECT_EQ(elapsed, 20s);
  EXPECT_EQ(window.selectedRow, 1);
}

TEST_F(OnApplyTest, strayDatagramsAreNotTakenForSuccess) {
  second().replies.erase(19);
  sockets.onSend = [&, answer = sockets.onSend](const fakes::FakeSocketLayer::Sent& request) {
    if (request.bytes[0] == 19) {
      sockets.ArriveIn(1ms, NetworkInfoReply(kSecond, 0, "", "", "", "", ""));  // another command
      sockets.ArriveIn(2ms, SetNetworkInfoReply(kFirst, 0));  // another device's answer
    }
    answer(request);
  };

  EXPECT_EQ(OnApply(tool), ApplyOutcome::TimedOut);

  EXPECT_THAT(window.messages, ElementsAre("Time out:Set network info!"));
}

TEST_F(OnApplyTest, deviceMissingFromTheNewListLeavesNothingSelected) {
  // Without an announcement the device is not listed again, although it still accepts the update
  // itself.
  second().announcement.clear();

  EXPECT_EQ(OnApply(tool), ApplyOutcome::NotFoundAgain);

  EXPECT_THAT(window.rows, ElementsAre("NAS"));
  // The remaining row has the same name but another MAC, so it must not be selected in place of
  // the missing device.
  EXPECT_EQ(window.selectedRow, -1);
  EXPECT_EQ(window.text(ControlId::IpAddressEntry), "");
  EXPECT_FALSE(window.enabled(ControlId::AccessViaWebButton));
  EXPECT_FALSE(window.enabled(ControlId::ApplyButton));
}

TEST_F(OnApplyTest, doesNothingWithoutASelectedRow) {
  window.selectedRow = -1;
  window.log.clear();

  EXPECT_EQ(OnApply(tool), ApplyOutcome::NothingSelected);

  EXPECT_THAT(sockets.calls(), IsEmpty());
  EXPECT_THAT(window.log, IsEmpty());
}

TEST_F(OnApplyTest, exchangeThatFailsToOpenSendsNothingAndKeepsTheList) {
  sockets.fail.datagramSocket = true;

  EXPECT_EQ(OnApply(tool), ApplyOutcome::NetworkFailed);

  EXPECT_THAT(window.messages, ElementsAre("Network communication failed with error 0\n"));
  EXPECT_THAT(sockets.sent(), IsEmpty());
  // With the update unsent there is no rediscovery, so the old list and the selection stay.
  EXPECT_EQ(devices.size(), 2u);
  EXPECT_EQ(window.selectedRow, 1);
}

// An ending that comes after the update went out, or a failure the exchange went on after.
struct LaterEnding {
  const char* name;
  // The selected device's script, and the socket layer's failures.
  void (*arrange)(fakes::ScriptedDevices::Device& second,
                  fakes::FakeSocketLayer::Failures& fail);
  ApplyOutcome outcome;
  std::vector<std::string> messages;
  friend void PrintTo(const LaterEnding& c, std::ostream* os) { *os << c.name; }
};

// OnApplyTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base and make its members
// ambiguous.
class OnApplyEnding : public OnApplyTest, public ::testing::WithParamInterface<LaterEnding> {};

TEST_P(OnApplyEnding, isTheFirstThingThatWentWrong) {
  const LaterEnding& c = GetParam();
  // Runs after the fixture has set up two well-behaved devices, so a row states just what differs
  // from a successful update.
  c.arrange(second(), sockets.fail);

  EXPECT_EQ(OnApply(tool), c.outcome);

  EXPECT_EQ(window.messages, c.messages);
  EXPECT_FALSE(sockets.sent().empty());
}

// OnApply goes on after a failure but returns the first one: a device that refuses and then
// vanishes is Refused, not NotFoundAgain. The threefold messages come from a failure that meets
// the update, the rediscovery and the details query in turn, each reporting it while the outcome
// stays NetworkFailed.
INSTANTIATE_TEST_SUITE_P(
    Table, OnApplyEnding,
    ::testing::Values(
        // Only the discovery holds a stream socket.
        LaterEnding{"rediscoveryWithoutItsServerSocket",
                    [](auto&, auto& fail) { fail.streamSocket = true; },
                    ApplyOutcome::RediscoveryFailed, {"Creating Server socket failed!\n"}},
        LaterEnding{"silentToTheQueryAfterTheUpdate",
                    [](auto& second, auto&) { second.replies.erase(16); },
                    ApplyOutcome::NotShownAgain, {"Time out:get system info!"}},
        LaterEnding{"refusedAndThenMissingIsRefused",
                    [](auto& second, auto&) {
                      second.replies[19] = SetNetworkInfoReply(kSecond, 1);
                      second.announcement.clear();
                    },
                    ApplyOutcome::Refused, {"Set network info failed!"}},
        LaterEnding{"broadcastRefusedBeforeTheUpdate",
                    [](auto&, auto& fail) { fail.broadcast = true; },
                    ApplyOutcome::NetworkFailed,
                    std::vector<std::string>(3, "Network communication failed with error -1\n")},
        LaterEnding{"releaseFailedAfterTheUpdate",
                    [](auto&, auto& fail) {
                      fail.cleanup = true;
                      fail.lastError = 10093;
                    },
                    ApplyOutcome::NetworkFailed,
                    std::vector<std::string>(3, "WSACleanup failed with error 10093\n")}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace veltrane
