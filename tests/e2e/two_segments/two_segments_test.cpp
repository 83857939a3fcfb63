// SPDX-License-Identifier: MIT
// Discovery reaches the devices on every segment, and a request for one device its own
// segment alone, each exactly once; veltrane-cli kept to one segment's link reaches that one
// alone. Run by two_segments.sh, which builds the segments and starts a simulator on each.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "inventory/details_query.h"
#include "inventory/device_rows.h"
#include "inventory/discovery.h"
#include "inventory/network_update.h"
#include "testing/cli_process.h"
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

int RowOf(const fakes::FakeWindow& window, const std::string& name) {
  const auto row = std::find(window.rows.begin(), window.rows.end(), name);
  return row == window.rows.end() ? -1 : static_cast<int>(row - window.rows.begin());
}

class TwoSegments : public ::testing::Test, protected fakes::FakeToolOn<RecordingSockets> {
 protected:
  void SetUp() override {
    const char* logs = std::getenv("VELTRANE_SEGMENT_LOGS");
    ASSERT_NE(logs, nullptr) << "run through two_segments.sh";
    const std::string paths(logs);
    logA = paths.substr(0, paths.find(':'));
    logB = paths.substr(paths.find(':') + 1);
  }

  std::string logA;
  std::string logB;
};

TEST_F(TwoSegments, discoveryReachesBothSegmentsAndEachDevicesRequestsItsOwnOnce) {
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

TEST_F(TwoSegments, theCommandLineKeptToOneLinkReachesThatSegmentAlone) {
  const std::size_t loggedOnA = Logged(logA, 0).size();
  const std::size_t loggedOnB = Logged(logB, 0).size();

  const e2e::CliRun shown = e2e::RunCli({"show", "Segment-B-NAS", "--interface", "seg-b"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_THAT(shown.out, ::testing::HasSubstr("10.2.0.2"));
  // The discovery, then system and network information.
  EXPECT_EQ(Logged(logB, loggedOnB + 3).size(), loggedOnB + 3);

  const e2e::CliRun listed = e2e::RunCli({"list", "--interface", "seg-a", "--format", "csv"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_THAT(listed.out, ::testing::HasSubstr("Segment-A-NAS"));
  EXPECT_THAT(listed.out, ::testing::Not(::testing::HasSubstr("Segment-B-NAS")));
  EXPECT_EQ(Logged(logB, loggedOnB + 4).size(), loggedOnB + 3) << "nothing more reached B";
  EXPECT_EQ(Logged(logA, loggedOnA + 1).size(), loggedOnA + 1);

  const e2e::CliRun both = e2e::RunCli({"list", "--interface", "seg-a", "--interface", "seg-b", "--format", "csv"});
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_THAT(both.out, ::testing::HasSubstr("Segment-A-NAS"));
  EXPECT_THAT(both.out, ::testing::HasSubstr("Segment-B-NAS"));
}

}  // namespace
}  // namespace veltrane
