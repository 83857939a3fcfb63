// SPDX-License-Identifier: MIT
#include "inventory/device_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "tests/fakes/fake_window.h"

namespace veltrane {
namespace {

using ::testing::ElementsAre;

// A row of the list and an interface are both small whole numbers: neither may pass for the other.
static_assert(!std::is_convertible_v<std::size_t, InterfaceIndex>);
static_assert(!std::is_convertible_v<InterfaceIndex, std::size_t>);
// NoteHeardOn takes a row and then an interface, so swapping the two or passing two row numbers
// fails to compile instead of noting the wrong thing.
static_assert(!std::is_invocable_v<decltype(&DeviceList::NoteHeardOn), DeviceList&, std::size_t, std::size_t>);

std::unique_ptr<DeviceRecord> Device(std::string_view name, std::uint8_t lastMacOctet) {
  auto record = std::make_unique<DeviceRecord>();
  // The name must not exceed these 16 bytes, as the copy below does not check. Shorter names are
  // followed by zeros.
  std::array<std::uint8_t, 16> bytes{};
  std::copy(name.begin(), name.end(), bytes.begin());
  record->name.CopyFrom(bytes);
  record->mac = {0x00, 0x11, 0x22, 0x33, 0x44, lastMacOctet};
  return record;
}

class DeviceListTest : public ::testing::Test {
 protected:
  fakes::FakeWindow window;
  DeviceList devices{window};
};

TEST_F(DeviceListTest, addDeviceAppendsARowWithTheNameAndRepaints) {
  devices.AddDevice(Device("Alpha", 1));
  devices.AddDevice(Device("ABCDEFGHIJKLMNOP", 2));

  EXPECT_THAT(window.log, ElementsAre("append Alpha", "repaint", "append ABCDEFGHIJKLMNOP", "repaint"));
  EXPECT_EQ(devices.size(), 2u);
  // This name fills all 16 bytes and leaves no zero among them, so the record has to hold a
  // seventeenth byte that ends the text.
  EXPECT_EQ(devices[1].name.bytes()[16], '\0');
}

// Rows move up after each deletion, so three records take three deletions of row 0; counting
// upwards would miss rows.
TEST_F(DeviceListTest, clearDevicesDeletesRowZeroOncePerRecord) {
  devices.AddDevice(Device("Alpha", 1));
  devices.AddDevice(Device("Bravo", 2));
  devices.AddDevice(Device("Charlie", 3));
  window.log.clear();

  devices.ClearDevices();

  EXPECT_THAT(window.log, ElementsAre("delete 0", "delete 0", "delete 0"));
  EXPECT_EQ(devices.size(), 0u);
  EXPECT_TRUE(window.rows.empty());

  // Clearing an empty list must not reach the window at all.
  window.log.clear();
  devices.ClearDevices();
  EXPECT_TRUE(window.log.empty());
}

TEST_F(DeviceListTest, selectedRecordFollowsTheSelectedRow) {
  devices.AddDevice(Device("Alpha", 1));
  devices.AddDevice(Device("Bravo", 2));

  EXPECT_EQ(devices.SelectedRecord(), nullptr);
  window.selectedRow = 1;
  ASSERT_NE(devices.SelectedRecord(), nullptr);
  EXPECT_EQ(devices.SelectedRecord()->name.text(), "Bravo");
}

// Two records share the MAC address ending in 02, at rows 1 and 2, and the lower row is found. An
// address that is not listed gives nullopt, not a row number.
TEST_F(DeviceListTest, findDeviceByMacYieldsTheLowestIndexWhateverTheName) {
  devices.AddDevice(Device("Factory", 1));
  devices.AddDevice(Device("Factory", 2));
  devices.AddDevice(Device("Other", 2));

  EXPECT_EQ(devices.FindDeviceByMac({0x00, 0x11, 0x22, 0x33, 0x44, 0x02}), 1u);
  EXPECT_EQ(devices.FindDeviceByMac({0x00, 0x11, 0x22, 0x33, 0x44, 0x01}), 0u);
  EXPECT_EQ(devices.FindDeviceByMac({0x00, 0x11, 0x22, 0x33, 0x44, 0x09}), std::nullopt);
}

TEST_F(DeviceListTest, remembersEachInterfaceADeviceWasHeardOnOnceFirstOneFirst) {
  constexpr InterfaceIndex kCable{2};
  constexpr InterfaceIndex kWifi{3};
  devices.AddDevice(Device("Alpha", 1), kWifi);
  devices.AddDevice(Device("Bravo", 2), kNoInterface);
  // Row 0 already has kWifi from being added. The cable is appended, the second kWifi changes
  // nothing, and kNoInterface is not stored.
  devices.NoteHeardOn(0, kCable);
  devices.NoteHeardOn(0, kWifi);
  devices.NoteHeardOn(0, kNoInterface);

  // The order is that of hearing, not of the numbers: 3 stands before 2, and the first one is what
  // SelectedInterface returns.
  EXPECT_THAT(devices.HeardOn(0), ElementsAre(kWifi, kCable));
  EXPECT_TRUE(devices.HeardOn(1).empty());
  EXPECT_EQ(devices.SelectedInterface(), kNoInterface) << "no row selected";
  window.selectedRow = 0;
  EXPECT_EQ(devices.SelectedInterface(), kWifi);
  window.selectedRow = 1;
  EXPECT_EQ(devices.SelectedInterface(), kNoInterface);
  EXPECT_THAT(window.rows, ElementsAre("Alpha", "Bravo")) << "one row each, however often heard";
}

TEST_F(DeviceListTest, rowTextIsTakenOnceWhenTheDeviceIsAdded) {
  devices.AddDevice(Device("Discovery name", 1));
  window.selectedRow = 0;
  std::array<std::uint8_t, 16> renamed{'L', 'a', 't', 'e', 'r'};
  // Changes the record itself through the pointer. The window's row keeps its text, as nothing
  // copies a later name to it.
  devices.SelectedRecord()->name.CopyFrom(renamed);

  EXPECT_THAT(window.rows, ElementsAre("Discovery name"));
  EXPECT_EQ(devices[0].name.text(), "Later");
}

}  // namespace
}  // namespace veltrane
