// SPDX-License-Identifier: MIT
// --interface keeps every command to the interfaces named: sends go out on them alone and
// only their replies are taken; a name that is not there, or down, ends the run unsent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <sstream>
#include <utility>

#include "cli/chosen_interfaces_socket_layer.h"
#include "cli/run_command.h"
#include "tests/fakes/fake_socket_layer.h"
#include "tests/fakes/scripted_devices.h"

namespace veltrane::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr InterfaceIndex kLoopback{1};
constexpr InterfaceIndex kCable{2};
constexpr InterfaceIndex kWifi{3};
const MacAddress kCableMac{0x02, 0x4E, 0x56, 0x00, 0x20, 0x01};
const MacAddress kWifiMac{0x02, 0x4E, 0x56, 0x00, 0x20, 0x02};
constexpr std::uint32_t kCableDevice = 0xC0A80114;  // 192.168.1.20
constexpr std::uint32_t kWifiDevice = 0x0A000014;   // 10.0.0.20

// One machine with three interfaces, a device behind the cable and another behind the Wi-Fi, each
// announcing itself 5 ms after a request on its own link. Whatever a run sends or lists therefore
// shows which interfaces it used.
class ChosenInterfaces : public ::testing::Test {
 protected:
  ChosenInterfaces() {
    // Four records but three interfaces: a record stands for one address, and the two for eth0
    // share an index. The Wi-Fi is last, which RefusedInterfaces relies on when it takes it down
    // through back().
    sockets.interfaces = {
        {.index = kLoopback, .name = "lo", .address = 0x7F000001, .up = true, .loopback = true},
        {.index = kCable, .name = "eth0", .address = 0xC0A80105, .up = true, .broadcasts = true},
        // A second address of the same link: the link is still sent on once.
        {.index = kCable, .name = "eth0", .address = 0xC0A80205, .up = true, .broadcasts = true},
        {.index = kWifi, .name = "wlan0", .address = 0x0A000005, .up = true, .broadcasts = true}};
    scripted.Add({.mac = kCableMac,
                  .announcement = fakes::Announcement(kCableMac, "Cable-NAS", "192.168.1.20"),
                  .replies = {},
                  .delay = std::chrono::milliseconds(5),
                  .links = {kCable},
                  .address = kCableDevice});
    scripted.Add({.mac = kWifiMac,
                  .announcement = fakes::Announcement(kWifiMac, "Wifi-NAS", "10.0.0.20"),
                  .replies = {},
                  .delay = std::chrono::milliseconds(5),
                  .links = {kWifi},
                  .address = kWifiDevice});
  }

  // Changes only the interfaces of the invocation and leaves the rest as the test set it, so a
  // target or a web check must be set before the call. Both streams keep what was written, so a
  // test that ran twice would read the two outputs together.
  ExitStatus Run(std::vector<std::string> interfaces) {
    invocation.interfaces = std::move(interfaces);
    return RunCommand(invocation, sockets, out, errors);
  }

  // Declared before the scripted devices, which are constructed from it; members are built in the
  // order of their declaration.
  fakes::FakeSocketLayer sockets;
  fakes::ScriptedDevices scripted{sockets};
  Invocation invocation;
  std::ostringstream out;
  std::ostringstream errors;
};

// The single element expected also shows that the two addresses of eth0 led to one send and not
// two.
TEST_F(ChosenInterfaces, sendOnlyOnTheNamedInterfacesAndListOnlyWhatCameInThere) {
  EXPECT_EQ(Run({"eth0"}), ExitStatus::Success) << errors.str();

  EXPECT_THAT(sockets.sent(), ElementsAre(Field(&fakes::FakeSocketLayer::Sent::interfaceIndex, kCable)));
  EXPECT_THAT(out.str(), HasSubstr("Cable-NAS"));
  EXPECT_THAT(out.str(), Not(HasSubstr("Wifi-NAS")));
  EXPECT_THAT(out.str(), Not(HasSubstr("wlan0")));
}

TEST_F(ChosenInterfaces, aReplyFromAnotherInterfaceIsNotTaken) {
  // The Wi-Fi device hears the cable's request too, but its answer comes in over the Wi-Fi.
  scripted.devices().back().links = {kCable};
  // The capture takes the handler of the scripted devices before the assignment replaces it, and
  // calling it first keeps their answers coming. The stray announcement is then added on the Wi-Fi
  // for each send.
  sockets.onSend = [this, wrapped = sockets.onSend](const fakes::FakeSocketLayer::Sent& sent) {
    wrapped(sent);
    sockets.ArriveIn(std::chrono::milliseconds(1),
                     fakes::Announcement(kWifiMac, "Stray-NAS", "10.0.0.21"), kWifi);
  };

  EXPECT_EQ(Run({"eth0"}), ExitStatus::Success) << errors.str();

  // The stray comes in after 1 ms and the cable's device answers after 5 ms, so finding the latter
  // proves the run was still listening when the stray arrived. Its absence is then a choice and
  // not a matter of time.
  EXPECT_THAT(out.str(), HasSubstr("Cable-NAS"));
  EXPECT_THAT(out.str(), Not(HasSubstr("Stray-NAS")));
}

// The names are given as wlan0, lo, eth0, but the sends follow the order in which the system lists
// the interfaces: 1, 2, 3. The order on the command line decides nothing here, and eth0 still
// counts once for its two addresses.
TEST_F(ChosenInterfaces, eachNamedInterfaceIsSentOnOnceTheLoopbackToo) {
  EXPECT_EQ(Run({"wlan0", "lo", "eth0"}), ExitStatus::Success) << errors.str();

  std::vector<InterfaceIndex> sentOn;
  for (const auto& sent : sockets.sent()) sentOn.push_back(sent.interfaceIndex);
  EXPECT_THAT(sentOn, ElementsAre(kLoopback, kCable, kWifi)) << "in the system's order";
  EXPECT_THAT(out.str(), HasSubstr("Cable-NAS"));
  EXPECT_THAT(out.str(), HasSubstr("Wifi-NAS"));
}

TEST_F(ChosenInterfaces, aTargetIsReachedThroughTheNamedInterface) {
  invocation.target = 0xC0A80114;  // 192.168.1.20

  EXPECT_EQ(Run({"eth0"}), ExitStatus::Success) << errors.str();

  // Exactly one send: the target takes the place of the broadcast instead of being added to it.
  ASSERT_EQ(sockets.sent().size(), 1u);
  EXPECT_EQ(sockets.sent()[0].destination.address, 0xC0A80114u);
  EXPECT_EQ(sockets.sent()[0].interfaceIndex, kCable);
}

struct ProbeCase {
  const char* name;
  std::vector<std::string> interfaces;
  std::optional<std::uint32_t> target;
  std::vector<std::pair<std::uint32_t, InterfaceIndex>> connects;  // address, interface
};

// Adds the parameter through WithParamInterface, since the fixture already derives from
// ::testing::Test and TestWithParam would bring in a second copy of that base.
class WebPortProbes : public ChosenInterfaces, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(WebPortProbes, goToTheDeviceItselfThroughTheInterfaceItWasHeardOn) {
  invocation.checkWeb = true;
  invocation.target = GetParam().target;
  // Both devices would answer a connection in each case, so only the interfaces chosen decide
  // which of them is connected to.
  sockets.connectAnswers[kCableDevice] = {std::chrono::milliseconds(1), 0};
  sockets.connectAnswers[kWifiDevice] = {std::chrono::milliseconds(1), 0};

  EXPECT_EQ(Run(GetParam().interfaces), ExitStatus::Success) << errors.str();

  std::vector<std::pair<std::uint32_t, InterfaceIndex>> connects;
  for (const auto& connect : sockets.connects()) {
    EXPECT_EQ(connect.destination.port, 80);
    connects.emplace_back(connect.destination.address, connect.interfaceIndex);
  }
  // Compares vectors, so the order and the number of connections count: a second probe of the same
  // device would fail.
  EXPECT_EQ(connects, GetParam().connects);
  EXPECT_THAT(out.str(), Not(HasSubstr("no answer")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, WebPortProbes,
    ::testing::Values(
        ProbeCase{"oneInterface", {"eth0"}, std::nullopt, {{kCableDevice, kCable}}},
        ProbeCase{"twoInterfaces", {"eth0", "wlan0"}, std::nullopt, {{kCableDevice, kCable}, {kWifiDevice, kWifi}}},
        // A target changes where the discovery goes, not where a device's page is.
        ProbeCase{"aTarget", {"eth0"}, 0xC0A801FF, {{kCableDevice, kCable}}}),
    [](const auto& test) { return std::string(test.param.name); });

// Uses the layer directly, without a run, to show that it refuses by itself: the caller gets no
// socket and ENETUNREACH, and the layer beneath is never asked. kNoInterface is refused as well,
// so a connection that names no interface cannot slip out over one that was not chosen.
TEST_F(ChosenInterfaces, aConnectionThroughAnyOtherInterfaceIsNeverStarted) {
  ChosenInterfacesSocketLayer chosen(sockets, {"eth0"});

  for (const InterfaceIndex other : {kWifi, kLoopback, kNoInterface}) {
    const ConnectionStart start = chosen.StartConnect({kWifiDevice, 80}, other);
    EXPECT_EQ(start.socket, kNoSocket) << other.value;
    EXPECT_EQ(start.error, ENETUNREACH) << other.value;
  }
  EXPECT_THAT(sockets.connects(), IsEmpty());

  // The same layer passes a connection on when the interface is the chosen one, and that is the
  // only one the fake has recorded.
  EXPECT_NE(chosen.StartConnect({kCableDevice, 80}, kCable).socket, kNoSocket);
  EXPECT_THAT(sockets.connects(), ElementsAre(Field(&fakes::FakeSocketLayer::Connect::interfaceIndex, kCable)));
}

struct RefusedCase {
  const char* name;
  std::vector<std::string> interfaces;
  const char* message;
  friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedInterfaces : public ChosenInterfaces, public ::testing::WithParamInterface<RefusedCase> {};

// The refusal is a matter of the command line: its exit status says so, the message goes to the
// error stream alone, and no socket is left open.
TEST_P(RefusedInterfaces, endTheRunBeforeAnythingIsSent) {
  // Must come before the run, which reads the state of the interfaces to judge the names.
  sockets.interfaces.back().up = false;  // the Wi-Fi is down

  EXPECT_EQ(Run(GetParam().interfaces), ExitStatus::BadCommandLine);

  EXPECT_EQ(errors.str(), std::string("veltrane-cli: ") + GetParam().message + "\n");
  EXPECT_THAT(sockets.sent(), IsEmpty());
  EXPECT_EQ(sockets.openSockets(), 0u);
  EXPECT_THAT(out.str(), IsEmpty());
}

// The two messages list different things: an unknown name gets every interface with an address,
// wlan0 included although it is down, while a name that is down gets only those that are up. eth0
// appears once in spite of its two addresses. In the second case eth0 alone would be fine, but one
// name that cannot be used refuses the whole run.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedInterfaces,
    ::testing::Values(
        RefusedCase{"unknown", {"eth9"},
                    "--interface eth9: no interface of that name has an IPv4 address; those that "
                    "have one: lo, eth0, wlan0"},
        RefusedCase{"down", {"eth0", "wlan0"},
                    "--interface wlan0: the interface \"wlan0\" is down; those that are up: lo, eth0"},
        RefusedCase{"caseMatters", {"ETH0"},
                    "--interface ETH0: no interface of that name has an IPv4 address; those that "
                    "have one: lo, eth0, wlan0"}),
    [](const auto& test) { return test.param.name; });

// Calls the check directly with an empty list, a state the fixture above never has. The message
// must then say that there is none instead of ending in an empty list.
TEST(InterfaceChoiceRefusal, saysSoWhenTheMachineHasNoIpv4InterfaceAtAll) {
  EXPECT_EQ(InterfaceChoiceRefusal({"eth0"}, {}),
            "--interface eth0: no interface of that name has an IPv4 address; none here has one");
}

TEST(InterfaceChoiceRefusal, saysSoWhenNoInterfaceIsUp) {
  // The field up is left out and keeps its default, which the expected message shows to be down.
  const std::vector<LocalInterface> interfaces{{.index = InterfaceIndex{2}, .name = "enp3s0", .address = 0xC0A80105}};

  EXPECT_EQ(InterfaceChoiceRefusal({"enp3s0"}, interfaces),
            "--interface enp3s0: the interface \"enp3s0\" is down; none here is up");
}

}  // namespace
}  // namespace veltrane::cli
