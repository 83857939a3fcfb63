// SPDX-License-Identifier: MIT
#include "inventory/device_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <sstream>

#include "inventory/device_formats.h"
#include "tests/fakes/fake_window.h"

namespace veltrane {
namespace {

TEST(DeviceRows, rowsShowTheDevicesTextsAsTheWindowDoes) {
  fakes::FakeWindow window;
  DeviceList devices{window};
  auto record = std::make_unique<DeviceRecord>();
  const std::array<std::uint8_t, 16> name{'N', 'A', 'S', '\n'};
  record->name.CopyFrom(name);
  const std::array<std::uint8_t, 15> ip{'1', '0', '.', '0', '.', '0', '.', '9'};
  record->ipAddress.CopyFrom(ip);
  record->mac = {0x02, 0x4E, 0x56, 0x00, 0x10, 0xAB};
  record->webPort = 8080;
  record->webScheme = 1;
  devices.AddDevice(std::move(record));

  const auto rows = DeviceRows(devices, {});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "NAS\xEF\xBF\xBD");
  EXPECT_EQ(rows[0].ip, "10.0.0.9");
  EXPECT_EQ(rows[0].mac, "02:4e:56:00:10:ab");
  EXPECT_EQ(rows[0].webUrl, "https://10.0.0.9:8080");
}

TEST(DeviceRows, interfaceNamesAreShownAsDeviceTextIs) {
  fakes::FakeWindow window;
  DeviceList devices{window};
  devices.AddDevice(std::make_unique<DeviceRecord>(), InterfaceIndex{3});
  const std::vector<LocalInterface> interfaces{
      {.index = InterfaceIndex{3}, .name = "\x1b[31meth\xff", .address = 0, .netmask = 0, .up = true,
       .loopback = false, .broadcasts = true}};

  EXPECT_THAT(DeviceRows(devices, interfaces)[0].interfaces, ::testing::ElementsAre("\uFFFD[31meth\u00FF"));
  EXPECT_THAT(DeviceRowAt(devices, 0, interfaces).interfaces, ::testing::ElementsAre("\uFFFD[31meth\u00FF"));
}

TEST(DeviceRows, rowsOfTheListAreMadeAsTheyAreWritten) {
  fakes::FakeWindow window;
  DeviceList devices{window};
  for (const std::uint8_t last : {std::uint8_t{0x01}, std::uint8_t{0x02}}) {
    auto record = std::make_unique<DeviceRecord>();
    record->mac = {0x02, 0x4E, 0x56, 0x00, 0x10, last};
    devices.AddDevice(std::move(record), InterfaceIndex{3});
  }
  const std::vector<LocalInterface> interfaces{{.index = InterfaceIndex{3}, .name = "eth0", .address = 0,
                                                .netmask = 0, .up = true, .loopback = false, .broadcasts = true}};
  const RowSource rows = RowsOf(devices, interfaces);

  ASSERT_EQ(rows.count, 2u);
  EXPECT_EQ(rows.rowAt(1).mac, "02:4e:56:00:10:02");
  std::ostringstream csv;
  WriteDevicesAsCsv(csv, rows);
  EXPECT_EQ(csv.str(),
            "name,ip,mac,web_url,interfaces\r\n"
            ",,02:4e:56:00:10:01,,eth0\r\n"
            ",,02:4e:56:00:10:02,,eth0\r\n");
}
}  // namespace
}  // namespace veltrane
