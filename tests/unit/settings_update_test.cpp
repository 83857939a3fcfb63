// SPDX-License-Identifier: MIT
// The cores of the details query and of an update, on data alone: what they send, what they
// give back and where their messages go, without a window.
#include "inventory/settings_update.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory/details_fetch.h"
#include "inventory/discovery_reply.h"
#include "inventory/settings_under_check.h"
#include "tests/fakes/scripted_devices.h"

namespace veltrane {
namespace {

using namespace std::chrono_literals;
using fakes::Announcement;
using fakes::NetworkInfoReply;
using fakes::SetNetworkInfoReply;
using fakes::SystemInfoReply;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs updates against one scripted device that answers by the first byte of a request: 19 is the
// update, 0 the rediscovery, 16 and 18 the two details queries. The fixture fetches the details
// once, then arranges that the device reports a new address after an update. SendAndConfirm finds
// the device again and queries it anew, while SendAndQuery asks for 18 alone. The tests compare
// the outcome, the requests sent since the fixture finished and the messages, and the table cases
// alter the script just before the update.
const MacAddress kMac{0x02, 0x4e, 0x56, 0x00, 0xa0, 0x01};

// Where the cores' messages go: kept in order, with what the test notes between them.
class Messages final : public MessageSink {
 public:
  void ShowMessage(std::string_view text) override { said.emplace_back(text); }
  std::vector<std::string> said;
};

class CoresTest : public ::testing::Test {
 protected:
  CoresTest() {
    sockets.interfaces = {{.index = fakes::FakeSocketLayer::kDefaultInterface, .name = "eth0",
                           .address = 0x0A000001, .netmask = 0xFF000000, .up = true, .loopback = false,
                           .broadcasts = true}};
    scripted.Add({kMac, Announcement(kMac, "Shelf", "10.0.0.5"),
                  {{16, SystemInfoReply(kMac, "1.00", "Shelf", "")},
                   {18, NetworkInfoReply(kMac, 0, "10.0.0.5", "255.0.0.0", "10.0.0.1", "", "")},
                   {19, SetNetworkInfoReply(kMac, 0)}}});
    // The record starts from the announcement, as discovery would make it, and the query below
    // fills in the rest. Its requests stay in the list of sent ones, so the tests remember the
    // list's size before they act.
    device = *ReadDiscoveryReply(scripted.devices()[0].announcement);
    EXPECT_EQ(FetchDetails(sockets, messages, device, fakes::FakeSocketLayer::kDefaultInterface),
              DetailsOutcome::Shown);
    sockets.onSend = [this, answer = sockets.onSend](const fakes::FakeSocketLayer::Sent& request) {
      if (request.bytes[0] == 19) {
        scripted.devices()[0].replies[18] = NetworkInfoReply(kMac, 0, "10.0.0.6", "255.0.0.0", "10.0.0.1", "", "");
      }
      // Passes the request on; without this the scripted device would answer nothing.
      answer(request);
    };
  }

  // Proposes a static address (protocol 0) and gives the IP address alone. The rediscovery ends
  // once kMac is heard, or after 2000 ms.
  ConfirmedUpdate Send() {
    GivenAddresses given;
    given[0] = "10.0.0.6";
    return SendAndConfirm(sockets, messages, device, fakes::FakeSocketLayer::kDefaultInterface,
                          ProposeSettings(device, 0, given), UntilHeard(kMac, 2000ms));
  }

  // The command byte of each request from index `first` on, as int so that a failure prints
  // numbers and not characters.
  std::vector<int> CommandsFrom(std::size_t first) const {
    std::vector<int> commands;
    for (std::size_t i = first; i < sockets.sent().size(); ++i) commands.push_back(sockets.sent()[i].bytes[0]);
    return commands;
  }

  // Declared before `scripted`, which is built on a reference to it.
  fakes::FakeSocketLayer sockets;
  fakes::ScriptedDevices scripted{sockets};
  Messages messages;
  DeviceRecord device;
};

TEST_F(CoresTest, anUpdateIsConfirmedByARediscoveryEndedAtTheDeviceAndItsFreshDetails) {
  const std::size_t before = sockets.sent().size();
  const auto start = sockets.elapsed();

  const ConfirmedUpdate update = Send();

  EXPECT_EQ(update.outcome, ApplyOutcome::Applied);
  ASSERT_TRUE(update.device.has_value());
  // Can come from the fresh reply 18 alone, since the announcement heard in the rediscovery still
  // says 10.0.0.5.
  EXPECT_EQ(update.device->ipAddress.text(), "10.0.0.6");
  EXPECT_EQ(device.ipAddress.text(), "10.0.0.5") << "the record sent over is left as it was";
  EXPECT_THAT(CommandsFrom(before), ElementsAre(19, 0, 16, 18));
  // The fresh details are asked on the interface the rediscovery heard the device on.
  EXPECT_EQ(sockets.sent().back().interfaceIndex, fakes::FakeSocketLayer::kDefaultInterface);
  // The four exchanges together, against the 2000 ms that the rediscovery alone could last.
  EXPECT_EQ(sockets.elapsed() - start, 20ms) << "every wait ended at its answer";
  EXPECT_THAT(messages.said, IsEmpty());
}

// One way for an update to end, shared by both table tests below, though the commands they expect
// differ.
struct EndingCase {
  const char* name;
  // A plain function pointer, so the lambdas in the tables capture nothing and get the device
  // script and the sockets as arguments.
  void (*arrange)(fakes::ScriptedDevices&, fakes::FakeSocketLayer&);
  ApplyOutcome outcome;
  std::vector<int> commands;  // after the details query of the fixture
  std::vector<std::string> said;
  bool fresh;  // a record of the device as it is now
  friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }
};

class CoresEnding : public CoresTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(CoresEnding, keepsTheFirstThingThatWentWrong) {
  const EndingCase& c = GetParam();
  // Runs after the fixture's own details query, so what it breaks touches the update and its
  // confirmation only.
  c.arrange(scripted, sockets);
  const std::size_t before = sockets.sent().size();

  const ConfirmedUpdate update = Send();

  EXPECT_EQ(update.outcome, c.outcome);
  EXPECT_EQ(CommandsFrom(before), c.commands);
  EXPECT_EQ(messages.said, c.said);
  EXPECT_EQ(update.device.has_value(), c.fresh);
}

// Each step is tried only if the one before it left something to go on: without an announcement
// neither 16 nor 18 follows, and without reply 16 there is no 18. A refusal is the exception: the
// device is still found and queried, yet the outcome stays Refused.
INSTANTIATE_TEST_SUITE_P(
    Table, CoresEnding,
    ::testing::Values(
        EndingCase{"refusedAndStillQueriedAgain",
                   [](fakes::ScriptedDevices& d, fakes::FakeSocketLayer&) { d.devices()[0].replies[19] = SetNetworkInfoReply(kMac, 1); },
                   ApplyOutcome::Refused, {19, 0, 16, 18}, {"Set network info failed!"}, true},
        EndingCase{"notFoundAgain",
                   [](fakes::ScriptedDevices& d, fakes::FakeSocketLayer&) { d.devices()[0].announcement.clear(); },
                   ApplyOutcome::NotFoundAgain, {19, 0}, {}, false},
        // A rediscovery whose request went out nowhere says nothing: the device not found
        // again says it.
        EndingCase{"rediscoveryNotSent",
                   [](fakes::ScriptedDevices&, fakes::FakeSocketLayer& s) {
                     // Lets the update go out and be answered first, then makes sending fail, so
                     // the rediscovery is the first request to suffer. It never reaches the list
                     // of sent requests, which therefore ends at 19.
                     s.onSend = [&s, answer = s.onSend](const fakes::FakeSocketLayer::Sent& request) {
                       answer(request);
                       if (request.bytes[0] == 19) s.fail.send = true;
                     };
                   },
                   ApplyOutcome::NotFoundAgain, {19}, {}, false},
        EndingCase{"notShownAgain",
                   [](fakes::ScriptedDevices& d, fakes::FakeSocketLayer&) { d.devices()[0].replies.erase(16); },
                   ApplyOutcome::NotShownAgain, {19, 0, 16}, {"Time out:get system info!"}, false},
        EndingCase{"exchangeNotOpened",
                   [](fakes::ScriptedDevices&, fakes::FakeSocketLayer& s) { s.fail.datagramSocket = true; },
                   ApplyOutcome::NetworkFailed, {}, {"Network communication failed with error 0\n"}, false}),
    [](const auto& test) { return std::string(test.param.name); });

// An update confirmed by the network information of its device alone.
class CoresQueried : public CoresTest, public ::testing::WithParamInterface<EndingCase> {};

// The update and the query that confirms it share one socket, opened once.
TEST_P(CoresQueried, sendsTheUpdateAndItsConfirmationOverOneSocket) {
  const EndingCase& c = GetParam();
  c.arrange(scripted, sockets);
  const std::size_t before = sockets.sent().size();
  // Leaves out the sockets the fixture opened for its own query.
  const std::size_t callsBefore = sockets.calls().size();
  GivenAddresses given;
  given[0] = "10.0.0.6";

  const ConfirmedUpdate update = SendAndQuery(sockets, messages, device, fakes::FakeSocketLayer::kDefaultInterface,
                                              ProposeSettings(device, 0, given));

  EXPECT_EQ(update.outcome, c.outcome);
  EXPECT_EQ(messages.said, c.said);
  EXPECT_EQ(CommandsFrom(before), c.commands);
  // Ends the test on a mismatch, as the record is dereferenced below.
  ASSERT_EQ(update.device.has_value(), c.fresh);
  if (c.fresh) {
    EXPECT_EQ(update.device->ipAddress.text(), "10.0.0.6");
  }
  std::vector<std::string> opened;
  for (std::size_t i = callsBefore; i < sockets.calls().size(); ++i) {
    // With position 0, rfind matches only at the start of the string, so this tests for the
    // prefix.
    if (sockets.calls()[i].rfind("Open ", 0) == 0) opened.push_back(sockets.calls()[i]);
  }
  EXPECT_EQ(opened.size(), 1U) << ::testing::PrintToString(sockets.calls());
  // Holds for the failed endings as well: the socket is closed whatever the outcome.
  EXPECT_EQ(sockets.openSockets(), 0U);
}

// No row has command 0, as nothing is rediscovered. A query that succeeds does not cover up an
// earlier failure: the refused and the unanswered update keep their own outcome and message,
// though a fresh record comes back.
INSTANTIATE_TEST_SUITE_P(
    Table, CoresQueried,
    ::testing::Values(
        EndingCase{"confirmed", [](fakes::ScriptedDevices&, fakes::FakeSocketLayer&) {}, ApplyOutcome::Applied,
                   {19, 18}, {}, true},
        EndingCase{"refusedAndStillQueried",
                   [](fakes::ScriptedDevices& d, fakes::FakeSocketLayer&) {
                     d.devices()[0].replies[19] = SetNetworkInfoReply(kMac, 1);
                   },
                   ApplyOutcome::Refused, {19, 18}, {"Set network info failed!"}, true},
        EndingCase{"updateUnansweredAndStillQueried",
                   [](fakes::ScriptedDevices& d, fakes::FakeSocketLayer&) { d.devices()[0].replies.erase(19); },
                   ApplyOutcome::TimedOut, {19, 18}, {"Time out:Set network info!"}, true},
        // Silent to the query once it took the update.
        EndingCase{"notShownAgain",
                   [](fakes::ScriptedDevices& d, fakes::FakeSocketLayer& s) {
                     // The erasure has to follow the inner handler, because the fixture's part of
                     // it stores a new reply 18 on every update and would put back one erased
                     // earlier.
                     s.onSend = [&d, answer = s.onSend](const fakes::FakeSocketLayer::Sent& request) {
                       answer(request);
                       if (request.bytes[0] == 19) d.devices()[0].replies.erase(18);
                     };
                   },
                   ApplyOutcome::NotShownAgain, {19, 18}, {"Time out:get network info!"}, false}),
    [](const auto& test) { return std::string(test.param.name); });

// What the window shows of the replies comes before the message of a failed release, as the
// window's panels are filled before that message comes up.
TEST_F(CoresTest, theDetailsAreHandedOverBeforeTheExchangeCloses) {
  // Fails the release of the socket library, which comes after both replies are in.
  sockets.fail.cleanup = true;
  DeviceRecord record = device;

  const DetailsOutcome outcome =
      FetchDetails(sockets, messages, record, kNoInterface, [&] { messages.said.emplace_back("handed over"); });

  // The failed release decides the outcome even though the details arrived and were handed over.
  EXPECT_EQ(outcome, DetailsOutcome::NetworkFailed);
  EXPECT_THAT(messages.said, ElementsAre("handed over", ::testing::StartsWith("WSACleanup failed with error")));
}

}  // namespace
}  // namespace veltrane
