// SPDX-License-Identifier: MIT
// Which listed devices answer with one MAC address: rows of one MAC are told apart by the
// address their replies came from, never by their interface or their text.
#include "inventory/mac_clashes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace veltrane {
namespace {

using ::testing::ElementsAreArray;

constexpr InterfaceIndex kEth0{2};
constexpr InterfaceIndex kEth1{3};

struct ListedRow {
  std::uint8_t macOctet;  // the MAC's last octet
  std::uint32_t from;     // the address the reply came from
  InterfaceIndex heardOn = kEth0;
};

struct ClashCase {
  std::string label;
  std::vector<ListedRow> rows;
  // Each clash as its MAC's last octet and the rows that are its devices.
  std::vector<std::pair<std::uint8_t, std::vector<std::size_t>>> clashes;
};

class MacClashesTest : public ::testing::TestWithParam<ClashCase> {};

TEST_P(MacClashesTest, namesEachMacSeveralDevicesAnswerWith) {
  DeviceList devices;
  for (const ListedRow& row : GetParam().rows) {
    auto record = std::make_unique<DeviceRecord>();
    record->mac = {0x02, 0x4e, 0x56, 0x00, 0x10, row.macOctet};
    devices.AddDevice(std::move(record), row.heardOn, row.from);
  }

  std::vector<std::pair<std::uint8_t, std::vector<std::size_t>>> found;
  const std::vector<MacClash> clashes = MacClashes(devices);
  for (const MacClash& clash : clashes) found.emplace_back(clash.mac[5], clash.devices);

  EXPECT_THAT(found, ElementsAreArray(GetParam().clashes));
  // The MAC of each row alone says the same, and finds its clash among them.
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const MacClash one = DevicesWithMac(devices, devices[i].mac);
    const MacClash* among = ClashOf(clashes, devices[i].mac);
    EXPECT_EQ(one.Clashes(), among != nullptr) << "row " << i;
    if (among != nullptr) {
      EXPECT_EQ(one.devices, among->devices) << "row " << i;
    }
  }
}

constexpr std::uint32_t kA = 0x7f000015;  // 127.0.0.21
constexpr std::uint32_t kB = 0x7f000016;
constexpr std::uint32_t kC = 0x7f000017;

INSTANTIATE_TEST_SUITE_P(
    Lists, MacClashesTest,
    ::testing::Values(
        ClashCase{"noDevice", {}, {}},
        ClashCase{"eachMacOnce", {{1, kA}, {2, kB}, {3, kC}}, {}},
        ClashCase{"twoDevicesOfOneMac", {{1, kA}, {2, kC}, {1, kB}}, {{1, {0, 2}}}},
        ClashCase{"threeDevicesOfOneMac", {{7, kC}, {7, kA}, {7, kB}}, {{7, {0, 1, 2}}}},
        // The same device reached over two links, its reply not byte for byte the same.
        ClashCase{"oneMacOnTwoLinksFromOneAddressIsOneDevice", {{1, kA, kEth0}, {1, kA, kEth1}}, {}},
        // A device that answered twice is listed twice: one device; its row first heard
        // stands for it beside the other device.
        ClashCase{"aDeviceListedTwiceCountsOnce", {{1, kA}, {1, kB}, {1, kA}}, {{1, {0, 1}}}},
        ClashCase{"theDevicesRowsAreTheFirstOfEachAddress", {{1, kB}, {1, kB}, {1, kA}, {1, kA}},
                  {{1, {0, 2}}}},
        // Whose sender is not known cannot be told apart by it.
        ClashCase{"noAddressKnownIsNoClash", {{1, 0}, {1, 0}}, {}},
        ClashCase{"clashesInMacOrder", {{2, kA}, {1, kA}, {1, kB}, {2, kB}, {3, kC}},
                  {{1, {1, 2}}, {2, {0, 3}}}}),
    [](const ::testing::TestParamInfo<ClashCase>& param) { return param.param.label; });

TEST(MacClashes, aMacNoListedDeviceAnswersWithHasNoDevices) {
  DeviceList devices;
  auto record = std::make_unique<DeviceRecord>();
  record->mac = {0x02, 0x4e, 0x56, 0x00, 0x10, 0x01};
  devices.AddDevice(std::move(record), kEth0, kA);

  EXPECT_TRUE(DevicesWithMac(devices, {0x02, 0x4e, 0x56, 0x00, 0x10, 0x09}).devices.empty());
  EXPECT_EQ(ClashOf(MacClashes(devices), {0x02, 0x4e, 0x56, 0x00, 0x10, 0x09}), nullptr);
}

}  // namespace
}  // namespace veltrane
