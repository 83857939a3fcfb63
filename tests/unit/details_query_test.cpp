// SPDX-License-Identifier: MIT
#include "inventory/details_query.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "inventory/discovery_reply.h"
#include "tests/fakes/fake_tool.h"
#include "tests/fakes/scripted_devices.h"

namespace veltrane {
namespace {

using namespace std::chrono_literals;
using fakes::Announcement;
using fakes::NetworkInfoReply;
using fakes::SystemInfoReply;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The two addresses differ in the last octet only, 0x4E and 0x4F, so a comparison that stops short
// of the full MAC would take the other device's reply for this one's.
const MacAddress kMac{0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E};
const MacAddress kOtherMac{0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4F};

// `FakeTool` is a base and not a member, so its sockets exist before `scripted`, which is built on
// them. The tests reach the tool, window and device list through it as well.
class DetailsQueryTest : public ::testing::Test, protected fakes::FakeTool {
 protected:
  DetailsQueryTest() {
    // One device that answers both requests. The replies are keyed by the request's first byte, 16
    // for system info and 18 for network info. The announcement says "Storage" and the system info
    // "Renamed", so a test can tell which of them a name came from.
    device = &scripted.Add({kMac, Announcement(kMac, "Storage", "192.168.1.20"),
                            {{16, SystemInfoReply(kMac, "V2.1", "Renamed", "Main office")},
                             {18, NetworkInfoReply(kMac, 0, "192.168.1.20", "255.255.255.0",
                                                   "192.168.1.1", "8.8.8.8", "8.8.4.4")}}});
    // The device is listed by parsing its announcement directly, without a discovery over the
    // sockets, so the sockets have recorded no traffic when a test begins.
    devices.AddDevice(ReadDiscoveryReply(device->announcement));
    window.selectedRow = 0;
    // Drops what the setup itself logged; from here on the log holds only what the query does to
    // the window.
    window.log.clear();
  }

  // What the user saw when the first message came up.
  void RecordFirstMessage() {
    // A timeout is followed by a rediscovery that polls further, takes time and rebuilds the rows.
    // The values are therefore caught while the message is being shown, not after the query has
    // returned.
    window.onMessage = [this](const std::string&) {
      // The negative start value means nothing is recorded yet, so a later message cannot
      // overwrite the first one's figures.
      if (pollsAtMessage < 0) {
        pollsAtMessage = sockets.polls();
        elapsedAtMessage = sockets.elapsed();
        rowsAtMessage = window.rows;
      }
    };
  }

  fakes::ScriptedDevices scripted{sockets};
  // Points at the device held by `scripted`, so tests can change or erase its replies between or
  // before queries.
  fakes::ScriptedDevices::Device* device = nullptr;
  int pollsAtMessage = -1;
  std::chrono::microseconds elapsedAtMessage{};
  std::vector<std::string> rowsAtMessage;
};

TEST_F(DetailsQueryTest, showsBothRepliesInTheirOrderAndEnablesWebAndApply) {
  EXPECT_EQ(QueryDeviceDetails(tool), DetailsOutcome::Shown);

  // Skips the ten entries that empty the panels; the first of them is checked further down.
  std::vector<std::string> filled(window.log.begin() + 10, window.log.end());
  // `ElementsAre` checks order and number, so an additional write to the window or a swapped pair
  // fails here. The buttons come last, after all fields are filled.
  EXPECT_THAT(filled, ElementsAre("text FirmwareVersionField=V2.1",
                                  "text IpAddressField=192.168.1.20",
                                  "text MacAddressField=00:0a:1b:2c:3d:4e",
                                  "text DescriptionField=Main office",
                                  "text IpStatusField=Static ip",
                                  "text IpAddressEntry=192.168.1.20",
                                  "text SubnetMaskEntry=255.255.255.0",
                                  "text GatewayEntry=192.168.1.1",
                                  "text PrimaryDnsEntry=8.8.8.8",
                                  "text SecondaryDnsEntry=8.8.4.4",
                                  "protocol 0",
                                  "enable IpAddressEntry on",
                                  "enable SubnetMaskEntry on",
                                  "enable GatewayEntry on",
                                  "enable PrimaryDnsEntry on",
                                  "enable SecondaryDnsEntry on",
                                  "enable AccessViaWebButton on",
                                  "enable ApplyButton on"));
  EXPECT_EQ(window.log.front(), "text IpStatusField=") << "the panels are emptied first";
  EXPECT_THAT(window.rows, ElementsAre("Storage")) << "the row keeps its discovery name";
  // The record takes the new name while the visible row above does not: the query updates the
  // stored device but leaves the list's text alone.
  EXPECT_EQ(devices[0].name.text(), "Renamed");
  EXPECT_EQ(devices[0].deviceDate.text(), "20261218");
  EXPECT_EQ(devices[0].timeZoneIndex, 8);
  EXPECT_EQ(devices[0].webPort, 80) << "discovery's fields stay";
  EXPECT_EQ(window.selectedRow, 0);
  EXPECT_THAT(window.messages, IsEmpty());
  EXPECT_EQ(sockets.openSockets(), 0u);
  // Exactly one request of each kind, with no repeats. It is an assertion because the entries are
  // indexed next.
  ASSERT_EQ(sockets.sent().size(), 2u);
  // Twelve bytes: the request number 0x10 (16), five zeros, then the six octets of the selected
  // device's MAC.
  EXPECT_EQ(sockets.sent()[0].bytes,
            (fakes::Bytes{0x10, 0, 0, 0, 0, 0, 0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E}));
  // Same layout with 0x12 (18). Its place as the second entry fixes the order: system info is
  // asked for before network info.
  EXPECT_EQ(sockets.sent()[1].bytes,
            (fakes::Bytes{0x12, 0, 0, 0, 0, 0, 0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E}));
}

struct ProtocolCase {
  const char* name;
  std::uint8_t protocol;
  std::string ipStatus;
  int choice;         // the window had chosen 1 (DHCP), entries disabled
  bool entriesEnabled;
  friend void PrintTo(const ProtocolCase& c, std::ostream* os) { *os << c.name; }
};

// `DetailsQueryTest` already brings in `::testing::Test`, so only the parameter interface is added
// here.
class DetailsProtocol : public DetailsQueryTest, public ::testing::WithParamInterface<ProtocolCase> {};

TEST_P(DetailsProtocol, showsTheProtocolAndSwitchesTheEntries) {
  const ProtocolCase& c = GetParam();
  // Replaces the network info reply alone; the system info from the fixture still arrives, and
  // without it the query would time out before reaching the protocol.
  device->replies[18] = NetworkInfoReply(kMac, c.protocol, "10.0.0.2", "255.0.0.0", "10.0.0.1", "", "");
  // Starts from DHCP with the entries disabled. The static case must therefore change both, 1 to 0
  // and disabled to enabled, while the unknown protocol 2 must leave both untouched and show an
  // empty status.
  window.protocolChoice = 1;
  for (ControlId entry : fakes::kAddressEntries) window.disabled[entry] = true;

  QueryDeviceDetails(tool);

  EXPECT_EQ(window.text(ControlId::IpStatusField), c.ipStatus);
  EXPECT_EQ(window.protocolChoice, c.choice);
  for (ControlId entry : fakes::kAddressEntries) EXPECT_EQ(window.enabled(entry), c.entriesEnabled);
}

INSTANTIATE_TEST_SUITE_P(Table, DetailsProtocol,
                         ::testing::Values(ProtocolCase{"staticIp", 0, "Static ip", 0, true},
                                           ProtocolCase{"dhcp", 1, "DHCP", 1, false},
                                           ProtocolCase{"unknownLeavesItAsItWas", 2, "", 1, false}),
                         [](const auto& test) { return test.param.name; });

TEST_F(DetailsQueryTest, silentOnSystemInfoTimesOutAfterTwentyOnePollsAndRediscovers) {
  // With its entry gone the device stays silent on request 16, though it can still be discovered.
  device->replies.erase(16);
  RecordFirstMessage();

  EXPECT_EQ(QueryDeviceDetails(tool), DetailsOutcome::TimedOut);

  EXPECT_THAT(window.messages, ElementsAre("Time out:get system info!"));
  EXPECT_EQ(pollsAtMessage, 21);
  // The fake's time when the message came up: the full wait has passed, and nothing of the
  // rediscovery is in it yet.
  EXPECT_EQ(elapsedAtMessage, 2s);
  EXPECT_THAT(rowsAtMessage, ElementsAre("Storage"));
  EXPECT_THAT(window.rows, ElementsAre("Storage")) << "rediscovered";
  // The rebuilt list has no selection even though the same device is back in it, so both buttons
  // that act on a device are disabled.
  EXPECT_EQ(window.selectedRow, -1);
  EXPECT_FALSE(window.enabled(ControlId::AccessViaWebButton));
  EXPECT_FALSE(window.enabled(ControlId::ApplyButton));
  EXPECT_EQ(sockets.openSockets(), 0u);
  EXPECT_EQ(sockets.startups(), 0);
}

TEST_F(DetailsQueryTest, silentOnNetworkInfoShowsNothingOfTheFirstReply) {
  // Request 16 is still answered, so the query gets halfway before the silence.
  device->replies.erase(18);
  RecordFirstMessage();

  EXPECT_EQ(QueryDeviceDetails(tool), DetailsOutcome::TimedOut);

  EXPECT_THAT(window.messages, ElementsAre("Time out:get network info!"));
  // Two polls take the first reply 5 ms after its send; then the silent wait's 21.
  EXPECT_EQ(pollsAtMessage, 2 + 21);
  EXPECT_EQ(elapsedAtMessage, 5ms + 2s);
  // The firmware version had arrived with the first reply. It stays off the window because the
  // fields are filled only once both replies are in.
  EXPECT_EQ(window.text(ControlId::FirmwareVersionField), "");
  EXPECT_FALSE(window.enabled(ControlId::ApplyButton));
}

TEST_F(DetailsQueryTest, strayDatagramsDuringEachWaitAreNotTakenForTheReply) {
  // Before each real reply: the other request's reply, and another device's reply to this one.
  const fakes::Bytes system = device->replies[16];
  // Both replies are copied before the map is cleared below, since they are sent again by hand.
  const fakes::Bytes network = device->replies[18];
  // Keeps the scripted device from answering by itself, so the datagrams from `onSend` are the
  // only ones to arrive.
  device->replies.clear();
  // Runs at each send and captures the local replies by reference; they live until the test ends,
  // beyond the query that uses them.
  sockets.onSend = [&](const fakes::FakeSocketLayer::Sent& request) {
    const bool first = request.bytes[0] == 16;
    // The right MAC but the wrong kind of reply, so checking the MAC alone would accept it.
    sockets.ArriveIn(1ms, first ? network : system);
    // The right kind but the other device's MAC, so checking the kind alone would accept it. Its
    // contents differ from the real reply and would show in the fields.
    sockets.ArriveIn(2ms, first ? SystemInfoReply(kOtherMac, "BAD!", "Other", "Other device")
                                : NetworkInfoReply(kOtherMac, 1, "6.6.6.6", "", "", "", ""));
    sockets.ArriveIn(300ms, first ? system : network);
  };

  EXPECT_EQ(QueryDeviceDetails(tool), DetailsOutcome::Shown);

  EXPECT_THAT(window.messages, IsEmpty());
  EXPECT_EQ(window.text(ControlId::FirmwareVersionField), "V2.1");
  EXPECT_EQ(window.text(ControlId::IpAddressEntry), "192.168.1.20");
  EXPECT_EQ(window.text(ControlId::IpStatusField), "Static ip");
  // 300 ms for each request: both waits lasted until the real reply, and the second request went
  // out only after the first had been answered.
  EXPECT_EQ(sockets.elapsed(), 600ms);
}

TEST_F(DetailsQueryTest, exchangeThatFailsToOpenLeavesFieldsEmptyAndButtonsAsTheyWere) {
  sockets.fail.startupError = 10091;
  // The old text and the two buttons in opposite states make a change in either direction visible.
  window.texts[ControlId::FirmwareVersionField] = "old";
  window.disabled[ControlId::ApplyButton] = false;
  window.disabled[ControlId::AccessViaWebButton] = true;

  EXPECT_EQ(QueryDeviceDetails(tool), DetailsOutcome::NetworkFailed);

  EXPECT_THAT(window.messages, ElementsAre("Network communication failed with error 10091\n"));
  // The panels are emptied before the exchange is opened, so a failure to open leaves them blank
  // and does not bring the old text back.
  EXPECT_EQ(window.text(ControlId::FirmwareVersionField), "");
  EXPECT_TRUE(window.enabled(ControlId::ApplyButton));
  EXPECT_FALSE(window.enabled(ControlId::AccessViaWebButton));
  EXPECT_THAT(window.rows, ElementsAre("Storage"));
}

TEST_F(DetailsQueryTest, withoutASelectedRowSendsNothingAndChangesNothing) {
  window.selectedRow = -1;

  EXPECT_EQ(QueryDeviceDetails(tool), DetailsOutcome::NothingSelected);

  // Not one call to the socket layer. The selection is checked before anything else, which the
  // empty log confirms for the window: the panels are not even emptied.
  EXPECT_THAT(sockets.calls(), IsEmpty());
  EXPECT_THAT(window.log, IsEmpty());
}

// The exchange goes on after a refused broadcast, and the replies may still come.
TEST_F(DetailsQueryTest, aRefusedBroadcastIsAFailureEvenWhenTheRepliesAreShown) {
  sockets.fail.broadcast = true;

  EXPECT_EQ(QueryDeviceDetails(tool), DetailsOutcome::NetworkFailed);

  // One message in all, although both requests are made for the fields to be filled.
  EXPECT_THAT(window.messages, ElementsAre("Network communication failed with error -1\n"));
  EXPECT_EQ(window.text(ControlId::FirmwareVersionField), "V2.1");
}

TEST_F(DetailsQueryTest, eachQueryOverwritesTheRecordWithTheNewAnswers) {
  QueryDeviceDetails(tool);
  // Changes the device's answer between the queries. The second query needs no new selection,
  // because a successful one keeps the selected row.
  device->replies[16] = SystemInfoReply(kMac, "V3.0", "Renamed", "Upgraded");

  QueryDeviceDetails(tool);

  EXPECT_EQ(window.text(ControlId::FirmwareVersionField), "V3.0");
  EXPECT_EQ(window.text(ControlId::DescriptionField), "Upgraded");
}

}  // namespace
}  // namespace veltrane
