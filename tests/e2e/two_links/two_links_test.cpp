// SPDX-License-Identifier: MIT
// One network reached over two links lists each device once and asks it once: discovery
// goes out on both links, every request for one device on one link only. Run by
// two_links.sh, which builds the links and starts the simulator behind them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "inventory/details_query.h"
#include "inventory/device_rows.h"
#include "inventory/discovery.h"
#include "inventory/ipv4_address.h"
#include "inventory/network_update.h"
#include "tests/e2e/recording_sockets.h"
#include "tests/fakes/datagram_bytes.h"
#include "tests/fakes/fake_tool.h"

namespace veltrane {
namespace {

using e2e::Bytes;
using e2e::Logged;
using e2e::RecordingSockets;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

std::string SenderAddress(const e2e::LoggedDatagram& logged) {
  return logged.from.substr(0, logged.from.find(':'));
}

const Bytes kDiscover(12, 0);
// Requests for the device 02:00:00:00:0c:02, written out from the header's layout.
const Bytes kSystemInfo{0x10, 0, 0, 0, 0, 0, 0x02, 0x00, 0x00, 0x00, 0x0C, 0x02};
const Bytes kNetworkInfo{0x12, 0, 0, 0, 0, 0, 0x02, 0x00, 0x00, 0x00, 0x0C, 0x02};
// Its settings as shown, with the gateway edited: 88 bytes.
const Bytes kUpdate = fakes::DatagramBytes(88)
                          .At(0, {0x13, 0x00, 0x00, 0x00, 0x4C, 0x00})
                          .At(6, {0x02, 0x00, 0x00, 0x00, 0x0C, 0x02})
                          .At(12, {0x00})  // static
                          .At(13, "10.9.0.11")
                          .At(28, "255.255.255.0")
                          .At(43, "10.9.0.1")
                          .At(58, "10.9.0.254");

class TwoLinks : public ::testing::Test, protected fakes::FakeToolOn<RecordingSockets> {};

TEST_F(TwoLinks, eachDeviceIsListedOnceAndEachRequestReachesItOnce) {
  const char* logPath = std::getenv("VELTRANE_LAN_LOG");
  ASSERT_NE(logPath, nullptr) << "run through two_links.sh";

  DiscoverDevices(tool);

  // Two devices of one name, each answering the request of each link.
  ASSERT_THAT(window.rows, ElementsAre("Office-NAS", "Office-NAS"));
  for (const DeviceRow& row : DeviceRows(devices, sockets.Interfaces())) {
    EXPECT_THAT(row.interfaces, UnorderedElementsAre("lan-a", "lan-b")) << row.mac;
  }
  const std::size_t second = devices[0].mac[5] == 0x02 ? 0 : 1;
  ASSERT_EQ(devices[second].mac[5], 0x02);

  window.selectedRow = static_cast<int>(second);
  const InterfaceIndex via = devices.SelectedInterface();
  QueryDeviceDetails(tool);
  EXPECT_EQ(window.text(ControlId::IpAddressField), "10.9.0.11");
  EXPECT_EQ(window.text(ControlId::GatewayEntry), "10.9.0.254");

  window.texts[ControlId::GatewayEntry] = "10.9.0.1";
  window.edited.insert(ControlId::GatewayEntry);
  OnApply(tool);

  EXPECT_THAT(window.messages, IsEmpty());
  ASSERT_GE(window.selectedRow, 0);
  EXPECT_EQ(devices[static_cast<std::size_t>(window.selectedRow)].mac[5], 0x02) << "found again by its MAC";
  EXPECT_EQ(window.text(ControlId::GatewayEntry), "10.9.0.1");
  EXPECT_EQ(window.rows.size(), 2u);

  // discover, 16, 18, 19, discover, 16, 18; discovery on every link, the rest on one.
  ASSERT_EQ(sockets.sent.size(), 7u);
  std::vector<InterfaceIndex> sentVia;
  for (const auto& sent : sockets.sent) sentVia.push_back(sent.interfaceIndex);
  const InterfaceIndex reselectedVia = sentVia[5];
  EXPECT_THAT(sentVia, ElementsAre(kNoInterface, via, via, via, kNoInterface, reselectedVia, reselectedVia));
  EXPECT_NE(via, kNoInterface);
  EXPECT_NE(reselectedVia, kNoInterface);

  const std::vector<Bytes> expected{kDiscover, kDiscover, kSystemInfo, kNetworkInfo, kUpdate,
                                    kDiscover, kDiscover, kSystemInfo, kNetworkInfo};
  const auto logged = Logged(logPath, expected.size());
  EXPECT_EQ(e2e::BytesOf(logged), expected);

  // The two discoveries of a refresh come from the two links' addresses, and the requests
  // for the device from the address of the link they went out on.
  ASSERT_EQ(logged.size(), expected.size());
  EXPECT_THAT((std::vector{SenderAddress(logged[0]), SenderAddress(logged[1])}),
              UnorderedElementsAre("10.9.0.1", "10.9.0.2"));
  EXPECT_THAT((std::vector{SenderAddress(logged[5]), SenderAddress(logged[6])}),
              UnorderedElementsAre("10.9.0.1", "10.9.0.2"));
  const auto addressOf = [&](InterfaceIndex index) {
    const auto interfaces = sockets.Interfaces();
    const auto found = std::find_if(interfaces.begin(), interfaces.end(),
                                    [&](const LocalInterface& i) { return i.index == index; });
    return found != interfaces.end() ? DottedQuad(found->address) : std::string();
  };
  for (const std::size_t i : {2u, 3u, 4u}) EXPECT_EQ(SenderAddress(logged[i]), addressOf(via)) << i;
  for (const std::size_t i : {7u, 8u}) EXPECT_EQ(SenderAddress(logged[i]), addressOf(reselectedVia)) << i;
}

}  // namespace
}  // namespace veltrane
