// SPDX-License-Identifier: MIT
#include "inventory/list_summary.h"

#include <gtest/gtest.h>

#include <vector>

namespace veltrane {
namespace {

struct SummaryCase {
  const char* name;
  std::vector<DeviceRow> rows;  // only mac and ip matter
  const char* summary;
  friend void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }
};

DeviceRow Row(const char* mac, const char* ip) {
  return {.name = "", .ip = ip, .mac = mac, .webUrl = "", .interfaces = {}};
}

class ListSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(ListSummaryTest, countsTheDevicesAndTheAddressesSeveralReport) {
  EXPECT_EQ(ListSummary(RowsOf(GetParam().rows)), GetParam().summary);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListSummaryTest,
    ::testing::Values(
        SummaryCase{"none", {}, "0 devices"},
        SummaryCase{"one", {Row("02:00:00:00:00:01", "10.0.0.7")}, "1 device"},
        SummaryCase{"eachItsOwnAddress",
                    {Row("02:00:00:00:00:01", "10.0.0.7"), Row("02:00:00:00:00:02", "10.0.0.8")},
                    "2 devices"},
        SummaryCase{"allOnOneFactoryAddress",
                    {Row("02:00:00:00:00:01", "192.168.0.90"), Row("02:00:00:00:00:02", "192.168.0.90"),
                     Row("02:00:00:00:00:03", "192.168.0.90")},
                    "3 devices; all 3 report 192.168.0.90"},
        SummaryCase{"twoSharedAddressesInTheOrderOfTheirFirstRows",
                    {Row("02:00:00:00:00:01", "10.0.0.9"), Row("02:00:00:00:00:02", "10.0.0.7"),
                     Row("02:00:00:00:00:03", "10.0.0.7"), Row("02:00:00:00:00:04", "10.0.0.8"),
                     Row("02:00:00:00:00:05", "10.0.0.9")},
                    "5 devices; 2 report 10.0.0.9, 2 report 10.0.0.7"},
        // Heard twice (two links into one network, or an answer sent twice): one device.
        SummaryCase{"aDeviceListedTwiceCountsOnce",
                    {Row("02:00:00:00:00:01", "10.0.0.7"), Row("02:00:00:00:00:01", "10.0.0.7"),
                     Row("02:00:00:00:00:02", "10.0.0.8")},
                    "2 devices"},
        // Clones: one MAC, each answering from its own address, are two devices.
        SummaryCase{"twoDevicesOnOneMacCountApart",
                    {Row("02:00:00:00:00:01", "10.0.0.7"), Row("02:00:00:00:00:01", "10.0.0.8")},
                    "2 devices"},
        // No address to share: a reply whose address field was empty.
        SummaryCase{"devicesWithoutAnAddressShareNone",
                    {Row("02:00:00:00:00:01", ""), Row("02:00:00:00:00:02", "")}, "2 devices"}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace veltrane
