// SPDX-License-Identifier: MIT
// A device reached over two links of the workstation is asked on one of them, once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "inventory/details_query.h"
#include "inventory/discovery.h"
#include "inventory/network_update.h"
#include "tests/fakes/fake_window.h"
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
using ::testing::Pair;

constexpr InterfaceIndex kLoopback{1};
constexpr InterfaceIndex kCable{2};
constexpr InterfaceIndex kWifi{3};
const MacAddress kMac{0x02, 0x4E, 0x56, 0x00, 0x10, 0x01};

class InterfaceChoiceTest : public ::testing::Test {
 protected:
  InterfaceChoiceTest() {
    sockets.interfaces = {{.index = kLoopback, .name = "lo"}, {.index = kCable, .name = "eth0"},
                          {.index = kWifi, .name = "wlan0"}};
    scripted.Add({kMac, Announcement(kMac, "NAS", "192.168.1.20"),
                  {{16, SystemInfoReply(kMac, "V2.1", "NAS", "Main office")},
                   {18, NetworkInfoReply(kMac, 0, "192.168.1.20", "255.255.255.0", "192.168.1.1", "", "")},
                   {19, SetNetworkInfoReply(kMac, 0)}}});
    // Heard first on the Wi-Fi: its answer there comes in first.
    device().links = {kWifi, kCable};
    DiscoverDevices(tool);
    window.selectedRow = 0;
    window.protocolChoice = 0;
  }

  fakes::ScriptedDevices::Device& device() { return scripted.devices().front(); }
  // Each request sent after discovery: its command and the interface it went out on.
  std::vector<std::pair<int, InterfaceIndex>> Requests() const {
    std::vector<std::pair<int, InterfaceIndex>> requests;
    for (std::size_t i = 1; i < sockets.sent().size(); ++i) {
      requests.emplace_back(sockets.sent()[i].bytes[0], sockets.sent()[i].interfaceIndex);
    }
    return requests;
  }

  fakes::FakeSocketLayer sockets;
  fakes::ScriptedDevices scripted{sockets};
  fakes::FakeWindow window;
  DeviceList devices{window};
  ToolContext tool{sockets, window, devices};
};

TEST_F(InterfaceChoiceTest, aDeviceHeardOnTwoLinksIsOneRowAskedOnceOnTheFirst) {
  ASSERT_THAT(window.rows, ElementsAre("NAS"));
  ASSERT_THAT(devices.HeardOn(0), ElementsAre(kWifi, kCable));

  QueryDeviceDetails(tool);

  EXPECT_THAT(Requests(), ElementsAre(Pair(16, kWifi), Pair(18, kWifi)));
  EXPECT_EQ(window.text(ControlId::FirmwareVersionField), "V2.1");
  EXPECT_THAT(window.messages, IsEmpty());
  EXPECT_EQ(sockets.elapsed(), 2s + 5ms + 5ms) << "each answer taken as it came";
}

TEST_F(InterfaceChoiceTest, theInterfacesOfTheDiscoveryServeEveryRequestWithoutALookup) {
  const int lookupsBefore = sockets.interfaceLookups();

  QueryDeviceDetails(tool);
  QueryDeviceDetails(tool);

  EXPECT_THAT(Requests(), ElementsAre(Pair(16, kWifi), Pair(18, kWifi), Pair(16, kWifi), Pair(18, kWifi)));
  EXPECT_EQ(sockets.interfaceLookups(), lookupsBefore);
}

struct FallbackCase {
  const char* name;
  void (*arrange)(fakes::FakeSocketLayer&);
  std::vector<std::string> refusedSends;
  friend void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }
};

class InterfaceFallback : public InterfaceChoiceTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(InterfaceFallback, goesOutOnEveryInterfaceAndTheFirstAnswerIsTaken) {
  GetParam().arrange(sockets);

  QueryDeviceDetails(tool);

  // On both links the device hears each request, and answers on both; the second answer
  // is passed over by the next wait.
  EXPECT_THAT(Requests(), ElementsAre(Pair(16, kNoInterface), Pair(18, kNoInterface)));
  std::vector<std::string> refused;
  for (const std::string& call : sockets.calls()) {
    if (call.find(" via ") != std::string::npos) refused.push_back(call);
  }
  EXPECT_EQ(refused, GetParam().refusedSends);
  EXPECT_EQ(window.text(ControlId::FirmwareVersionField), "V2.1");
  EXPECT_EQ(window.text(ControlId::IpStatusField), "Static ip");
  EXPECT_THAT(window.messages, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, InterfaceFallback,
    ::testing::Values(
        // Gone since the discovery: refused once; the send on every interface that follows
        // looks them up again, and the second request knows.
        FallbackCase{"interfaceGone", [](auto& s) { s.interfaces.pop_back(); }, {"SendTo 5 12 via 3"}},
        FallbackCase{"sendThereRefused", [](auto& s) { s.fail.sendVia = {kWifi}; },
                     {"SendTo 5 12 via 3", "SendTo 5 12 via 3"}}),
    [](const auto& test) { return test.param.name; });

TEST_F(InterfaceChoiceTest, applySendsOnceAndFindsTheDeviceAgainWhereverItNowAnswers) {
  // The user types a new address and mask over what discovery told.
  window.texts[ControlId::IpAddressEntry] = "192.168.1.77";
  window.texts[ControlId::SubnetMaskEntry] = "255.255.255.0";
  window.edited = {ControlId::IpAddressEntry, ControlId::SubnetMaskEntry};
  // Taking its new settings, the device is heard on the cable alone.
  sockets.onSend = [&, answer = sockets.onSend](const fakes::FakeSocketLayer::Sent& request) {
    answer(request);
    if (request.bytes[0] == 19) device().links = {kCable};
  };

  OnApply(tool);

  EXPECT_THAT(window.messages, IsEmpty());
  EXPECT_THAT(Requests(), ElementsAre(Pair(19, kWifi), Pair(0, kNoInterface), Pair(16, kCable), Pair(18, kCable)));
  EXPECT_EQ(window.selectedRow, 0);
  EXPECT_THAT(devices.HeardOn(0), ElementsAre(kCable));
  EXPECT_TRUE(window.enabled(ControlId::ApplyButton));
}

}  // namespace
}  // namespace veltrane
