// SPDX-License-Identifier: MIT
#include "inventory/refresh_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "inventory/device_fields.h"
#include "tests/fakes/datagram_bytes.h"
#include "tests/fakes/fake_tool.h"

namespace veltrane {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// Checks how a refresh of the device list drives the window, by comparing the log of calls the
// fake window keeps. The fixture draws window, devices, sockets and tool from FakeTool, and tests
// clear the log after their own setup so that it holds just the calls under test. The ten entries
// below, in this order, are expected both from ClearDeviceFields alone and inside a whole refresh.
const std::vector<std::string> kClearedFields{
    "text IpStatusField=", "text MacAddressField=", "text IpAddressField=",
    "text FirmwareVersionField=", "text DescriptionField=",
    "text IpAddressEntry=", "text SubnetMaskEntry=", "text GatewayEntry=",
    "text SecondaryDnsEntry=", "text PrimaryDnsEntry="};

class RefreshListTest : public ::testing::Test, protected fakes::FakeTool {};

TEST_F(RefreshListTest, clearDeviceFieldsTouchesOnlyTheTenFieldsInItsOrder) {
  window.protocolChoice = 1;
  EnableAddressFields(window, false);
  // Switching the entries off was logged too, and would otherwise stand before the cleared fields.
  window.log.clear();

  ClearDeviceFields(window);

  EXPECT_EQ(window.log, kClearedFields);
  EXPECT_EQ(window.protocolChoice, 1);
  // Clearing the texts must not switch the entries on again.
  EXPECT_FALSE(window.enabled(ControlId::IpAddressEntry));
}

TEST_F(RefreshListTest, enableAddressFieldsSwitchesTheFiveEntries) {
  EnableAddressFields(window, false);

  EXPECT_THAT(window.log, ElementsAre("enable IpAddressEntry off", "enable SubnetMaskEntry off",
                                      "enable GatewayEntry off", "enable PrimaryDnsEntry off",
                                      "enable SecondaryDnsEntry off"));
}

TEST_F(RefreshListTest, disablesButtonsClearsDiscoversThenEnablesRefreshAlone) {
  devices.AddDevice(std::make_unique<DeviceRecord>());
  devices.AddDevice(std::make_unique<DeviceRecord>());
  window.log.clear();
  sockets.Arrive(500ms, fakes::DatagramBytes(50).At(12, "0101").At(16, "Fresh"));

  EXPECT_EQ(RefreshList(tool), ListOutcome::Listed);

  std::vector<std::string> expected{"enable RefreshListButton off", "enable AccessViaWebButton off",
                                    "enable ApplyButton off", "delete 0", "delete 0"};
  expected.insert(expected.end(), kClearedFields.begin(), kClearedFields.end());
  expected.insert(expected.end(), {"append Fresh", "repaint", "enable RefreshListButton on"});
  EXPECT_EQ(window.log, expected);
  EXPECT_FALSE(window.enabled(ControlId::AccessViaWebButton));
  EXPECT_FALSE(window.enabled(ControlId::ApplyButton));
}

TEST_F(RefreshListTest, enablesRefreshAgainWhenDiscoveryFailed) {
  sockets.fail.startupError = 10091;

  EXPECT_EQ(RefreshList(tool), ListOutcome::NetworkFailed);

  EXPECT_THAT(window.messages, ElementsAre("Network communication failed with error 10091\n"));
  // The button was switched off at the start, so the failing path must switch it on too, or the
  // user could not try again.
  EXPECT_EQ(window.log.back(), "enable RefreshListButton on");
}

// Whoever shows the list learns how it came about, however the refresh was reached.
TEST_F(RefreshListTest, leavesTheListKnowingHowItsDiscoveryEnded) {
  sockets.fail.send = true;
  RefreshList(tool);
  EXPECT_EQ(devices.Discovered(), ListOutcome::NotSent);

  sockets.fail.send = false;
  sockets.fail.streamSocket = true;
  RefreshList(tool);
  EXPECT_EQ(devices.Discovered(), ListOutcome::ServerSocketFailed);

  sockets.fail.streamSocket = false;
  RefreshList(tool);
  EXPECT_EQ(devices.Discovered(), ListOutcome::Listed);
}

}  // namespace
}  // namespace veltrane
