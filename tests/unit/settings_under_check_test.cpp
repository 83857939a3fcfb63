// SPDX-License-Identifier: MIT
// What the settings check is given for the selected device: the window's entries as the user
// left them, the device's own texts for the rest, the other devices' addresses and the
// workstation's interfaces.
#include "inventory/settings_under_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "inventory/discovery_reply.h"
#include "tests/fakes/fake_tool.h"
#include "tests/fakes/scripted_devices.h"

namespace veltrane {
namespace {

using ::testing::ElementsAre;

const MacAddress kOther{0x02, 0, 0, 0, 0, 0x01};
const MacAddress kSelected{0x02, 0, 0, 0, 0, 0x02};

const LocalInterface kLoopback{.index = InterfaceIndex{1}, .name = "lo", .address = 0x7F000001,
                               .netmask = 0xFF000000, .up = true, .loopback = true};
const LocalInterface kLan{.index = InterfaceIndex{2}, .name = "eth0", .address = 0xC0A80105,
                          .netmask = 0xFFFFFF00, .up = true, .broadcasts = true};

class SelectedDeviceSettingsTest : public ::testing::Test, protected fakes::FakeTool {
 protected:
  void Add(const MacAddress& mac, std::string_view ip) {
    devices.AddDevice(ReadDiscoveryReply(fakes::Announcement(mac, "NAS", ip)));
  }
};

TEST_F(SelectedDeviceSettingsTest, nothingWithoutASelectedDevice) {
  Add(kSelected, "192.168.1.20");
  EXPECT_FALSE(SelectedDeviceSettings(tool).has_value());
}

TEST_F(SelectedDeviceSettingsTest, takesWhatTheUserEditedAndTheDevicesOwnTextForTheRest) {
  Add(kOther, "192.168.1.10");
  Add(kSelected, "192.168.1.20 ");
  window.selectedRow = 1;
  window.protocolChoice = -1;
  window.texts[ControlId::IpAddressEntry] = "";  // an entry that could not show the device's text
  window.texts[ControlId::GatewayEntry] = "10.1..";
  window.edited = {ControlId::GatewayEntry};

  const auto settings = SelectedDeviceSettings(tool);

  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->proposed.protocol, 0);  // the record's: the box was never set
  const auto& addresses = settings->proposed.addresses;
  EXPECT_EQ(addresses[0].text, "192.168.1.20 ");  // the record's, from discovery
  EXPECT_FALSE(addresses[0].edited);
  EXPECT_EQ(addresses[1].text, "");
  EXPECT_FALSE(addresses[1].edited);
  EXPECT_EQ(addresses[2].text, "10.1..");
  EXPECT_TRUE(addresses[2].edited);
  EXPECT_EQ(&settings->surroundings.device, &devices[1]);
}

struct ProtocolCase {
  const char* name;
  int choice;
  const char* gateway;  // what the check is given for the gateway the user typed "10.1.." in
  bool edited;
};

void PrintTo(const ProtocolCase& c, std::ostream* out) { *out << c.name; }

class EntriesUnderProtocolTest : public SelectedDeviceSettingsTest,
                                 public ::testing::WithParamInterface<ProtocolCase> {};

// Text typed under Static and left in the entries when the user chose DHCP is not the
// device's setting: under DHCP every field goes back as the device reported it.
TEST_P(EntriesUnderProtocolTest, typedTextCountsOnlyUnlessDhcp) {
  const ProtocolCase& c = GetParam();
  Add(kSelected, "192.168.1.20");
  window.selectedRow = 0;
  if (c.choice >= 0) window.ChooseProtocol(c.choice);
  window.texts[ControlId::IpAddressEntry] = "192.168.1.77";
  window.texts[ControlId::GatewayEntry] = "10.1..";
  window.edited = {ControlId::IpAddressEntry, ControlId::GatewayEntry};

  const auto settings = SelectedDeviceSettings(tool);

  ASSERT_TRUE(settings.has_value());
  const auto& addresses = settings->proposed.addresses;
  EXPECT_EQ(addresses[0].text, c.edited ? "192.168.1.77" : "192.168.1.20");
  EXPECT_EQ(addresses[0].edited, c.edited);
  EXPECT_EQ(addresses[2].text, c.gateway);
  EXPECT_EQ(addresses[2].edited, c.edited);
}

std::string ProtocolCaseName(const ::testing::TestParamInfo<ProtocolCase>& tested) {
  return tested.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, EntriesUnderProtocolTest,
                         ::testing::Values(ProtocolCase{"staticIp", 0, "10.1..", true},
                                           ProtocolCase{"dhcp", 1, "", false},
                                           ProtocolCase{"noneChosen", -1, "10.1..", true}),
                         ProtocolCaseName);

TEST_F(SelectedDeviceSettingsTest, otherDevicesAreThoseWithAnotherMac) {
  Add(kOther, "192.168.1.10");
  Add(kSelected, "192.168.1.20");
  Add(kSelected, "192.168.1.20");  // the same device, heard twice
  Add(MacAddress{0x02, 0, 0, 0, 0, 0x03}, "");
  window.selectedRow = 2;
  sockets.interfaces = {kLoopback, kLan};

  const auto settings = SelectedDeviceSettings(tool);

  ASSERT_TRUE(settings.has_value());
  EXPECT_THAT(settings->surroundings.otherDeviceIps, ElementsAre("192.168.1.10", ""));
  EXPECT_EQ(settings->surroundings.interfaces.size(), 2u);
}

struct LoopbackCase {
  const char* name;
  std::vector<LocalInterface> interfaces;
  const char* deviceIp;
  bool answeredOverLoopback;
};

class AnsweredOverLoopbackTest : public SelectedDeviceSettingsTest,
                                 public ::testing::WithParamInterface<LoopbackCase> {};

// Where devices were heard is not known yet: a device with a loopback address on a
// workstation that has nothing but loopback (the simulator in the private network) answered
// over loopback, and no other.
TEST_P(AnsweredOverLoopbackTest, judgedByTheDevicesAddressAndTheWorkstation) {
  const LoopbackCase& c = GetParam();
  Add(kSelected, c.deviceIp);
  window.selectedRow = 0;
  sockets.interfaces = c.interfaces;

  EXPECT_EQ(SelectedDeviceSettings(tool)->surroundings.deviceAnsweredOverLoopback,
            c.answeredOverLoopback);
}

std::string CaseName(const ::testing::TestParamInfo<LoopbackCase>& tested) {
  return tested.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnsweredOverLoopbackTest,
    ::testing::Values(LoopbackCase{"loopbackOnlyLoopbackAddress", {kLoopback}, "127.0.0.20", true},
                      LoopbackCase{"loopbackOnlyOtherAddress", {kLoopback}, "192.168.1.20", false},
                      LoopbackCase{"aLanBesideLoopback", {kLoopback, kLan}, "127.0.0.20", false},
                      LoopbackCase{"noInterfacesKnown", {}, "127.0.0.20", false},
                      LoopbackCase{"addressNotReadable", {kLoopback}, "127.0.0", false}),
    CaseName);

}  // namespace
}  // namespace veltrane
