// SPDX-License-Identifier: MIT
// veltrane-cli's plan over the fake socket layer: each device's row from its details query,
// the devices named, a range too small and a device that stays silent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "inventory/address_range.h"
#include "tests/unit/cli_command_test.h"

namespace veltrane::cli {
namespace {

using fakes::Announcement;
using fakes::NetworkInfoReply;
using fakes::SystemInfoReply;
using ::testing::ElementsAre;

constexpr char kHeader[] = "mac,name,protocol,ip,mask,gateway,dns1,dns2\r\n";
const MacAddress kFirst{0x02, 0x4e, 0x56, 0x00, 0x90, 0x02};
const MacAddress kSecond{0x02, 0x4e, 0x56, 0x00, 0x90, 0x01};

class CliPlanTest : public CliCommandTest {
 protected:
  CliPlanTest() {
    // The first to answer has the higher MAC; the second reports DHCP and a name of its own
    // in its details.
    scripted.Add({kFirst, Announcement(kFirst, "Shelf", "10.0.0.5"),
                  {{16, SystemInfoReply(kFirst, "1.00", "Shelf", "")},
                   {18, NetworkInfoReply(kFirst, 0, "10.0.0.5", "255.0.0.0", "10.0.0.1", "10.0.0.2", "")}}});
    scripted.Add({kSecond, Announcement(kSecond, "Rack", "10.0.0.6"),
                  {{16, SystemInfoReply(kSecond, "1.00", "Rack B", "")},
                   {18, NetworkInfoReply(kSecond, 1, "10.0.0.6", "255.255.0.0", "", "", "")}},
                  std::chrono::milliseconds(10)});
    invocation.command = Command::Plan;
  }
};

TEST_F(CliPlanTest, eachDevicesRowIsWhatItsOneDetailsQueryFound) {
  ASSERT_EQ(Run(RunPlan), ExitStatus::Success) << errors.str();

  EXPECT_EQ(out.str(), std::string(kHeader) +
                           "02:4e:56:00:90:02,Shelf,static,10.0.0.5,255.0.0.0,10.0.0.1,10.0.0.2,\r\n"
                           "02:4e:56:00:90:01,Rack B,dhcp,10.0.0.6,255.255.0.0,,,\r\n");
  EXPECT_THAT(SentCommands(), ElementsAre(0, 16, 18, 16, 18));
  EXPECT_EQ(errors.str(), "");
}

TEST_F(CliPlanTest, aRangeGivesEachDeviceTheNextAddressInTheOrderAsked) {
  invocation.plan.order = PlanOrder::Mac;
  invocation.plan.range = AddressRange{0x0A000114, 0x0A000115};
  invocation.plan.addresses[2] = "10.0.0.254";

  ASSERT_EQ(Run(RunPlan), ExitStatus::Success) << errors.str();

  EXPECT_EQ(out.str(), std::string(kHeader) +
                           "02:4e:56:00:90:01,Rack B,static,10.0.1.20,255.255.0.0,10.0.0.254,,\r\n"
                           "02:4e:56:00:90:02,Shelf,static,10.0.1.21,255.0.0.0,10.0.0.254,10.0.0.2,\r\n");
}

TEST_F(CliPlanTest, aRangeTooSmallForTheDevicesIsRefused) {
  invocation.plan.range = AddressRange{0x0A000114, 0x0A000114};

  EXPECT_EQ(Run(RunPlan), ExitStatus::BadCommandLine);

  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(errors.str(), "veltrane-cli: the range 10.0.1.20-10.0.1.20 holds 1 addresses, fewer than the 2 devices\n");
}

TEST_F(CliPlanTest, aDeviceNamedTwiceIsOneRow) {
  invocation.plan.devices = {{"Rack", std::nullopt}, {"02:4e:56:00:90:01", kSecond}};

  ASSERT_EQ(Run(RunPlan), ExitStatus::Success) << errors.str();

  EXPECT_EQ(out.str(), std::string(kHeader) + "02:4e:56:00:90:01,Rack B,dhcp,10.0.0.6,255.255.0.0,,,\r\n");
}

// A device silent to its details query: the plan holds the rows of the others, the device
// is named and the exit status says the plan is short, without rediscovering the list.
TEST_F(CliPlanTest, aDeviceThatStaysSilentIsNamedAndLeftOutOfThePlan) {
  scripted.devices()[0].replies.erase(18);

  EXPECT_EQ(Run(RunPlan), ExitStatus::DevicesFailed);

  EXPECT_EQ(out.str(), std::string(kHeader) + "02:4e:56:00:90:01,Rack B,dhcp,10.0.0.6,255.255.0.0,,,\r\n");
  EXPECT_EQ(errors.str(), "veltrane-cli: Time out:get network info!\n"
                          "veltrane-cli: the plan leaves out the devices whose details query failed: "
                          "Shelf (02:4e:56:00:90:02)\n");
  EXPECT_THAT(SentCommands(), ElementsAre(0, 16, 18, 16, 18));
}

// The devices named take the range's addresses in the order they were named.
TEST_F(CliPlanTest, aRangeGoesToTheDevicesNamedInTheirOrder) {
  invocation.plan.devices = {{"02:4e:56:00:90:01", kSecond}, {"Shelf", std::nullopt}};
  invocation.plan.range = AddressRange{0x0A000114, 0x0A000115};

  ASSERT_EQ(Run(RunPlan), ExitStatus::Success) << errors.str();

  EXPECT_EQ(out.str(), std::string(kHeader) +
                           "02:4e:56:00:90:01,Rack B,static,10.0.1.20,255.255.0.0,,,\r\n"
                           "02:4e:56:00:90:02,Shelf,static,10.0.1.21,255.0.0.0,10.0.0.1,10.0.0.2,\r\n");
}

}  // namespace
}  // namespace veltrane::cli
