// SPDX-License-Identifier: MIT
#include "inventory/shared_addresses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace veltrane {
namespace {

// One reply as discovery lists it: the last octet of its MAC, the IP address it reports and
// the last octet of the address it came from.
struct Reply {
  std::uint8_t mac;
  std::string ip;
  std::uint8_t from;
};

// Which rows are marked: "i" for an IP address, "m" for a MAC address, "-" for neither.
struct SharedCase {
  const char* name;
  std::vector<Reply> replies;
  std::string marks;
};

void Add(DeviceList& devices, const Reply& reply) {
  auto record = std::make_unique<DeviceRecord>();
  std::array<std::uint8_t, 15> ip{};
  std::copy(reply.ip.begin(), reply.ip.end(), ip.begin());
  record->ipAddress.CopyFrom(ip);
  record->mac = {0x02, 0x00, 0x00, 0x00, 0x00, reply.mac};
  devices.AddDevice(std::move(record), kNoInterface, 0x0A000000u | reply.from);
}

std::string Marks(const SharedAddresses& shared) {
  std::string marks;
  for (std::size_t i = 0; i < shared.size(); ++i) {
    std::string row;
    if (shared.IpShared(i)) row += 'i';
    if (shared.MacShared(i)) row += 'm';
    marks += (marks.empty() ? "" : " ") + (row.empty() ? std::string("-") : row);
  }
  return marks;
}

class SharedAddressesTest : public ::testing::TestWithParam<SharedCase> {};

TEST_P(SharedAddressesTest, marksEveryRowOfAnAddressTwoDevicesShare) {
  DeviceList devices;
  SharedAddresses shared;
  // One record at a time, as the table takes them in while discovery goes on.
  for (const Reply& reply : GetParam().replies) {
    Add(devices, reply);
    shared.Update(devices);
  }
  EXPECT_EQ(Marks(shared), GetParam().marks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedAddressesTest,
    ::testing::Values(
        SharedCase{"distinct", {{1, "10.0.0.1", 1}, {2, "10.0.0.2", 2}}, "- -"},
        SharedCase{"factoryAddress", {{1, "192.168.1.10", 1}, {2, "192.168.1.10", 2}, {3, "192.168.1.10", 3}}, "i i i"},
        SharedCase{"oneMacTwoDevices", {{1, "10.0.0.1", 1}, {1, "10.0.0.2", 2}}, "m m"},
        SharedCase{"cloneOnOneAddress", {{1, "10.0.0.1", 1}, {1, "10.0.0.1", 2}}, "im im"},
        // One device that answered twice is listed twice and shares nothing with itself.
        SharedCase{"oneDeviceListedTwice", {{1, "10.0.0.1", 1}, {1, "10.0.0.1", 1}}, "- -"},
        SharedCase{"noAddressIsNoneShared", {{1, "", 1}, {2, "", 2}}, "- -"},
        SharedCase{"onlyThePairIsMarked", {{1, "10.0.0.1", 1}, {2, "10.0.0.2", 2}, {3, "10.0.0.1", 3}}, "i - i"}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(SharedAddresses, updateSaysWhenRowsTakenInBeforeBecameMarked) {
  DeviceList devices;
  SharedAddresses shared;
  Add(devices, {1, "10.0.0.1", 1});
  EXPECT_FALSE(shared.Update(devices));
  Add(devices, {2, "10.0.0.2", 2});
  EXPECT_FALSE(shared.Update(devices));
  Add(devices, {3, "10.0.0.1", 3});
  EXPECT_TRUE(shared.Update(devices));
  shared.Clear();
  EXPECT_EQ(shared.size(), 0u);
}

}  // namespace
}  // namespace veltrane
