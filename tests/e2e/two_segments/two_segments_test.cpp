// SPDX-License-Identifier: MIT
// Discovery reaches the devices on every segment, and a request for one device its own
// segment alone, each exactly once. Run by two_segments.sh, which builds the segments and
// starts a simulator on each.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "inventory/details_query.h"
#include "inventory/device_table.h"
#include "inventory/discovery.h"
#include "inventory/network_update.h"
#include "protocol/forwarding_socket_layer.h"
#include "protocol/posix_socket_layer.h"
#include "tests/fakes/fake_tool.h"
#include "tools/devsim/harness/devsim_log.h"

namespace veltrane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// The real layer, keeping a copy of every request the tool sends.
class RecordingSockets final : public ForwardingSocketLayer {
 public:
  RecordingSockets() : ForwardingSocketLayer(real_) {}

  std::vector<Bytes> sent;

  bool SendTo(SocketHandle socket, std::span<const std::uint8_t> datagram, Ipv4Endpoint to,
              unsigned interfaceIndex) override {
    sent.emplace_back(datagram.begin(), datagram.end());
    return ForwardingSocketLayer::SendTo(socket, datagram, to, interfaceIndex);
  }

 private:
  PosixSocketLayer real_;
};

// The datagrams a simulator logged, once it has logged `count` or after a few seconds: the
// last request may reach a simulator after its neighbour has already answered.
std::vector<Bytes> Logged(const std::string& logPath, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::vector<Bytes> datagrams;
  do {
    datagrams.clear();
    std::ifstream log(logPath);
    for (std::string line; std::getline(log, line);) {
      if (const auto logged = e2e::ParseLogLine(line)) datagrams.push_back(logged->bytes);
    }
    if (datagrams.size() >= count) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < deadline);
  return datagrams;
}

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
  EXPECT_EQ(Logged(logB, sockets.sent.size()), sockets.sent);
  EXPECT_EQ(Logged(logA, 2), (std::vector<Bytes>{sockets.sent[0], sockets.sent[4]}));
}

}  // namespace
}  // namespace veltrane
