// SPDX-License-Identifier: MIT
#include "inventory/device_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "inventory/mac_text.h"
#include "tests/fakes/fake_window.h"

namespace veltrane {
namespace {

// Compares the complete output of the device writers (CSV, JSON, aligned table and tab-separated
// text) with the exact text expected, so that a changed quote, space or line end fails. The two
// rows here serve the CSV, JSON and clipboard tests: one has all fields and two interfaces, the
// other has a comma and quotes in its name and neither web address nor interfaces. Further tests
// follow a device record into its row and read MAC addresses from text.
const std::vector<DeviceRow> kRows{
    {"Office-NAS", "192.168.1.20", "02:4e:56:00:10:01", "http://192.168.1.20:80", {"eth0", "wlan0"}},
    {"Lab, \"B\"", "10.0.0.7", "02:4e:56:00:10:02", "", {}},
};

TEST(DeviceTable, csvHasAHeaderQuotesWhatNeedsItAndEndsLinesInCrLf) {
  // The interfaces are joined with ", " into one field, whose comma then forces the quotes. Quotes
  // inside a quoted field are doubled.
  EXPECT_EQ(DevicesAsCsv(kRows),
            "name,ip,mac,web_url,interfaces\r\n"
            "Office-NAS,192.168.1.20,02:4e:56:00:10:01,http://192.168.1.20:80,\"eth0, wlan0\"\r\n"
            "\"Lab, \"\"B\"\"\",10.0.0.7,02:4e:56:00:10:02,,\r\n");
}

TEST(DeviceTable, jsonIsAnArrayOfObjectsWithEscapedStrings) {
  EXPECT_EQ(DevicesAsJson(kRows),
            "[\n"
            "  {\"name\": \"Office-NAS\", \"ip\": \"192.168.1.20\", \"mac\": \"02:4e:56:00:10:01\", "
            "\"webUrl\": \"http://192.168.1.20:80\", \"interfaces\": [\"eth0\", \"wlan0\"]},\n"
            "  {\"name\": \"Lab, \\\"B\\\"\", \"ip\": \"10.0.0.7\", \"mac\": \"02:4e:56:00:10:02\", "
            "\"webUrl\": \"\", \"interfaces\": []}\n"
            "]\n");
  EXPECT_EQ(DevicesAsJson({}), "[]\n");
  EXPECT_THAT(DevicesAsJson({{"a\\b\x01", "", "", "", {}}}), ::testing::HasSubstr(R"({"name": "a\\b\u0001",)"));
}

TEST(DeviceTable, tableColumnsLineUpByCharactersNotBytes) {
  // The letter ü is two bytes in UTF-8, so padding by bytes would shift the columns after Büro by
  // one. Columns are two spaces apart. The last one is not padded, but the gap before it stays, so
  // the row without interfaces ends in spaces.
  const std::string table = DevicesAsTable({{"Büro", "1.2.3.4", "m", "", {"eth0"}}, {"NAS", "10.0.0.1", "m", "", {}}});
  EXPECT_EQ(table,
            "Name  IP address  MAC address  Web address  Interfaces\n"
            "Büro  1.2.3.4     m                         eth0\n"
            "NAS   10.0.0.1    m                         \n");
}

TEST(DeviceTable, tabSeparatedForTheClipboard) {
  EXPECT_EQ(DevicesAsTabSeparated(kRows),
            "name\tIP\tMAC\tweb address\tinterfaces\n"
            "Office-NAS\t192.168.1.20\t02:4e:56:00:10:01\thttp://192.168.1.20:80\teth0, wlan0\n"
            "Lab, \"B\"\t10.0.0.7\t02:4e:56:00:10:02\t\t\n");
  // The line for a single device stops after the web address, with neither interfaces nor a line
  // end.
  EXPECT_EQ(DeviceAsTabSeparatedLine(kRows[0]),
            "Office-NAS\t192.168.1.20\t02:4e:56:00:10:01\thttp://192.168.1.20:80");
}

TEST(DeviceTable, rowsShowTheDevicesTextsAsTheWindowDoes) {
  testing::FakeWindow window;
  DeviceList devices{window};
  auto record = std::make_unique<DeviceRecord>();
  const std::array<std::uint8_t, 16> name{'N', 'A', 'S', '\n'};
  record->name.CopyFrom(name);
  const std::array<std::uint8_t, 15> ip{'1', '0', '.', '0', '.', '0', '.', '9'};
  record->ipAddress.CopyFrom(ip);
  record->mac = {0x02, 0x4E, 0x56, 0x00, 0x10, 0xAB};
  record->webPort = 8080;
  // Scheme 1 gives https in the address below.
  record->webScheme = 1;
  devices.AddDevice(std::move(record));

  const auto rows = DeviceRows(devices, {});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "NAS\xEF\xBF\xBD");
  EXPECT_EQ(rows[0].ip, "10.0.0.9");
  EXPECT_EQ(rows[0].mac, "02:4e:56:00:10:ab");
  EXPECT_EQ(rows[0].webUrl, "https://10.0.0.9:8080");
}

struct MacCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* name;
  const char* text;
  std::optional<MacAddress> mac;
};

class ParseMacTest : public ::testing::TestWithParam<MacCase> {};

TEST_P(ParseMacTest, readsColonsOrDashesInEitherCase) {
  // Two optionals are equal if both are empty or both hold the same address, so this one line
  // covers accepted and refused texts.
  EXPECT_EQ(ParseMac(GetParam().text), GetParam().mac);
}

constexpr MacAddress kMac{0x02, 0x4E, 0x56, 0x00, 0x10, 0xAB};
// The misplaced separators still give 17 characters with five colons, so checking length and count
// alone would let that text through. The sign case matters because common number parsers would
// read "+2" as 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseMacTest,
    ::testing::Values(MacCase{"colonsLowerCase", "02:4e:56:00:10:ab", kMac},
                      MacCase{"dashesUpperCase", "02-4E-56-00-10-AB", kMac},
                      MacCase{"mixedCase", "02:4E:56:00:10:aB", kMac},
                      MacCase{"fiveOctets", "02:4e:56:00:10", std::nullopt},
                      MacCase{"mixedSeparators", "02:4e-56:00:10:ab", std::nullopt},
                      MacCase{"notHexadecimal", "02:4e:56:00:10:ag", std::nullopt},
                      MacCase{"separatorsMisplaced", "024e:56:00:10:ab:", std::nullopt},
                      MacCase{"signBeforeAnOctet", "+2:4e:56:00:10:ab", std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace veltrane
