// SPDX-License-Identifier: MIT
// A plan made from a grant for chosen listed devices, as the device table asks for one: the
// rows' order, a range too small, a MAC several devices answer with, and each row's settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory/discovery.h"
#include "inventory/plan_making.h"
#include "tests/fakes/fake_socket_layer.h"
#include "tests/fakes/scripted_devices.h"

namespace veltrane {
namespace {

using namespace std::chrono_literals;
using fakes::Announcement;
using fakes::NetworkInfoReply;
using fakes::SystemInfoReply;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;

class Messages final : public MessageSink {
 public:
  void ShowMessage(std::string_view text) override { said.emplace_back(text); }
  std::vector<std::string> said;
};

MacAddress Mac(std::uint8_t n) { return {0x02, 0x4e, 0x56, 0x00, 0x70, n}; }

// Listed in the order they answer: 0 "Bravo" (MAC ...03), 1 "Charlie" (...01), 2 "Alpha"
// (...02); the second reports DHCP.
class PlanMakingTest : public ::testing::Test {
 protected:
  PlanMakingTest() {
    Add(3, "Bravo", "10.0.0.3", 0, 1ms);
    Add(1, "Charlie", "10.0.0.1", 1, 2ms);
    Add(2, "Alpha", "10.0.0.2", 0, 3ms);
  }

  void Add(std::uint8_t n, const char* name, const char* ip, std::uint8_t protocol,
           std::chrono::microseconds delay, std::uint32_t from = 0) {
    scripted.Add({Mac(n), Announcement(Mac(n), name, ip),
                  {{16, SystemInfoReply(Mac(n), "1.00", name, "")},
                   {18, NetworkInfoReply(Mac(n), protocol, ip, "255.0.0.0", "10.0.0.254", "10.0.0.253", "")}},
                  delay, {fakes::FakeSocketLayer::kDefaultInterface}, from});
  }

  void Discover() { DiscoverDevices(sockets, messages, devices, {1s, {}}); }

  fakes::FakeSocketLayer sockets;
  fakes::ScriptedDevices scripted{sockets};
  Messages messages;
  DeviceList devices;
};

struct OrderCase {
  const char* name;
  PlanOrder order;
  bool asGiven;
  std::vector<std::size_t> devices;  // the rows' devices, of the chosen 1, 0, 2
  friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

class PlanOrderTest : public PlanMakingTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(PlanOrderTest, rowsComeInTheGrantsOrder) {
  Discover();
  PlanGrant grant;
  grant.order = GetParam().order;

  const PlanChoice choice = ChoosePlanDevices(devices, {1, 0, 2}, grant, GetParam().asGiven, sockets.Interfaces());

  EXPECT_EQ(choice.devices, GetParam().devices);
  EXPECT_THAT(choice.leftOut, IsEmpty());
  EXPECT_EQ(choice.refusal, "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlanOrderTest,
    ::testing::Values(OrderCase{"asShown", PlanOrder::Arrival, true, {1, 0, 2}},
                      OrderCase{"asTheyAnswered", PlanOrder::Arrival, false, {0, 1, 2}},
                      OrderCase{"byMac", PlanOrder::Mac, true, {1, 2, 0}},
                      OrderCase{"byName", PlanOrder::Name, true, {2, 0, 1}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlanMakingTest, aRangeTooSmallForTheDevicesIsRefusedInTheCommandsWords) {
  Discover();
  PlanGrant grant;
  grant.range = AddressRange{0x0A000101, 0x0A000102};

  const PlanChoice choice = ChoosePlanDevices(devices, {0, 1, 2}, grant, true, sockets.Interfaces());

  EXPECT_EQ(choice.refusal, "the range 10.0.1.1-10.0.1.2 holds 2 addresses, fewer than the 3 devices");
}

// Two devices answer with Charlie's MAC from their own addresses: a row would name both, so
// neither gets one, and the range is counted without them.
TEST_F(PlanMakingTest, aMacSeveralDevicesAnswerWithIsLeftOutAndNamed) {
  scripted.devices()[1].address = 0x0A000001;
  Add(1, "Charlie 2", "10.0.0.9", 0, 4ms, 0x0A000009);
  Discover();
  PlanGrant grant;
  grant.range = AddressRange{0x0A000101, 0x0A000102};

  const PlanChoice choice = ChoosePlanDevices(devices, {0, 1, 2}, grant, true, sockets.Interfaces());

  EXPECT_EQ(choice.devices, (std::vector<std::size_t>{0, 2}));
  ASSERT_EQ(choice.leftOut.size(), 1u);
  EXPECT_THAT(choice.leftOut[0], ::testing::StartsWith("2 devices answer with the MAC address 02:4e:56:00:70:01: "));
  EXPECT_THAT(choice.leftOut[0], EndsWith("; no row for them, as a row would name every one of them"));
  EXPECT_EQ(choice.refusal, "");
}

// Each row holds what the device's details query found, with the grant over it: the range's
// next address, static even for a device under DHCP, and the given mask; what the grant leaves
// out or empty stays the device's.
TEST_F(PlanMakingTest, eachRowIsTheDevicesDetailsWithTheGrantOverThem) {
  Discover();
  PlanGrant grant;
  grant.range = AddressRange{0x0A000101, 0x0A000109};
  grant.addresses[static_cast<std::size_t>(AddressField::SubnetMask)] = "255.255.0.0";
  grant.addresses[static_cast<std::size_t>(AddressField::Gateway)] = "";
  const PlanChoice choice = ChoosePlanDevices(devices, {0, 1}, grant, true, sockets.Interfaces());

  const MadePlan plan = MakePlan(sockets, messages, devices, choice, grant);

  ASSERT_EQ(plan.rows.size(), 2u);
  EXPECT_THAT(plan.missed, IsEmpty());
  std::vector<std::string> rows;
  for (const PlanRow& row : plan.rows) rows.push_back(PlanLine(row));
  EXPECT_THAT(rows, ElementsAre("02:4e:56:00:70:03,Bravo,static,10.0.1.1,255.255.0.0,,10.0.0.253,\r\n",
                                "02:4e:56:00:70:01,Charlie,static,10.0.1.2,255.255.0.0,,10.0.0.253,\r\n"));
}

// A device silent to its details query has no row and is named; the next still gets the
// address of its own place.
TEST_F(PlanMakingTest, aDeviceWhoseDetailsDidNotComeIsNamedAndKeepsItsPlace) {
  scripted.devices()[0].replies.erase(16);
  Discover();
  PlanGrant grant;
  grant.range = AddressRange{0x0A000101, 0x0A000109};
  const PlanChoice choice = ChoosePlanDevices(devices, {0, 2}, grant, true, sockets.Interfaces());

  const MadePlan plan = MakePlan(sockets, messages, devices, choice, grant);

  EXPECT_THAT(plan.missed, ElementsAre("Bravo (02:4e:56:00:70:03)"));
  ASSERT_EQ(plan.rows.size(), 1u);
  EXPECT_EQ(plan.rows[0].addresses[static_cast<std::size_t>(AddressField::IpAddress)], "10.0.1.2");
  EXPECT_THAT(messages.said, ::testing::Not(IsEmpty()));
}

}  // namespace
}  // namespace veltrane
