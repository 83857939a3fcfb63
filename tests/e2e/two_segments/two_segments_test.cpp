// SPDX-License-Identifier: MIT
// Discovery reaches the devices on every segment, and a request for one device its own
// segment alone, each exactly once. Run by two_segments.sh, which builds the segments and
// starts a simulator on each.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "inventory/details_query.h"
#include "inventory/device_rows.h"
#include "inventory/discovery.h"
#include "inventory/network_update.h"
#include "tests/e2e/recording_sockets.h"
#include "tests/fakes/fake_tool.h"

namespace veltrane {
namespace {

using e2e::Bytes;
using e2e::Logged;
using e2e::RecordingSockets;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

int RowOf(const testing::FakeWindow& window, const std::string& name) {
  const auto row = std::find(window.rows.begin(), window.rows.end(), name);
  return row == window.rows.end() ? -1 : static_cast<int>(row - window.rows.begin());
}

class TwoSegments : public ::testing::Test, protected testing::FakeToolOn<RecordingSockets> {};

TEST_F(TwoSegments, discoveryReachesBothSegmentsAndEachDevicesRequestsItsOwnOnce) {
  const char* logs = std::getenv("VELTRANE_SEGMENT_LOGS");
  ASSERT_NE(logs, nullptr) << "run through two_segments.sh";
  const std::string paths(logs);
  const std::string logA = paths.substr(0, paths.find(':'));
  const std::string logB = paths.substr(paths.find(':') + 1);

  DiscoverDevices(tool);
  ASSERT_THAT(window.rows, UnorderedElementsAre("Segment-A-NAS", "Segment-B-NAS"));
  const auto rows = DeviceRows(devices, sockets.Interfaces());
  EXPECT_THAT(rows[static_cast<std::size_t>(RowOf(window, "Segment-A-NAS"))].interfaces, ElementsAre("seg-a"));
  EXPECT_THAT(rows[static_cast<std::size_t>(RowOf(window, "Segment-B-NAS"))].interfaces, ElementsAre("seg-b"));

  // The device away from the default route: its details, then a new gateway applied.
  window.selectedRow = RowOf(window, "Segment-B-NAS");
  QueryDeviceDetails(tool);
  EXPECT_EQ(window.text(ControlId::IpAddressField), "10.2.0.2");
  EXPECT_EQ(window.text(ControlId::GatewayEntry), "10.2.0.1");

  window.texts[ControlId::GatewayEntry] = "10.2.0.254";
  window.edited.insert(ControlId::GatewayEntry);  // as the user typed it
  OnApply(tool);

  EXPECT_THAT(window.messages, IsEmpty());
  EXPECT_EQ(window.selectedRow, RowOf(window, "Segment-B-NAS"));
  EXPECT_EQ(window.text(ControlId::GatewayEntry), "10.2.0.254");
  // discover, 16, 18, 19, discover, 16, 18: the discoveries on both segments, the rest on B's.
  ASSERT_EQ(sockets.sent.size(), 7u);
  const std::vector<Bytes> sent = sockets.SentBytes();
  EXPECT_EQ(e2e::BytesOf(Logged(logB, sent.size())), sent);
  EXPECT_EQ(e2e::BytesOf(Logged(logA, 2)), (std::vector<Bytes>{sent[0], sent[4]}));
}

}  // namespace
}  // namespace veltrane
