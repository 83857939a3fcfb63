// SPDX-License-Identifier: MIT
// Which discovery replies make a row and which only tell a further interface of one.
#include "inventory/listed_replies.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "inventory/discovery.h"
#include "tests/fakes/datagram_bytes.h"
#include "tests/fakes/fake_socket_layer.h"
#include "tests/fakes/fake_window.h"

namespace veltrane {
namespace {

using namespace std::chrono_literals;
using fakes::Bytes;
using fakes::DatagramBytes;

// The cases rest on these two being different from each other and from kNoInterface, not on the
// numbers themselves.
constexpr InterfaceIndex kCable{2};
constexpr InterfaceIndex kWifi{3};

// A first-form announcement: MAC ending in `lastMacOctet`, then the tag, name and IP text.
Bytes Announcement(std::uint8_t lastMacOctet, std::string_view name, std::string_view ip = "192.168.1.20") {
  // The MAC takes bytes 6 to 11, so the parameter is its sixth octet. The name has the 16 bytes
  // from 16 up to the address text at 32; a longer one would run into it.
  return DatagramBytes(53)
      .At(6, {0x02, 0x4E, 0x56, 0x00, 0x10, lastMacOctet})
      .At(12, "0101")
      .At(16, name)
      .At(32, ip)
      .At(48, {0x50, 0x00});
}

struct Heard {
  Bytes datagram;
  InterfaceIndex interfaceIndex;
};

struct RepeatCase {
  const char* name;
  std::vector<Heard> heard;  // in order of arrival
  // The outer order is that of the list, the inner one the order in which the interfaces were
  // heard, and both are compared exactly.
  std::vector<std::vector<InterfaceIndex>> rows;  // the interfaces of each row
  friend void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }
};

class RepeatedReplies : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatedReplies, listOnceWhatCameAgainOnAnotherInterface) {
  fakes::FakeSocketLayer sockets;
  fakes::FakeWindow window;
  DeviceList devices(window);
  ToolContext tool{sockets, window, devices};
  std::chrono::microseconds at = 100ms;
  for (const Heard& heard : GetParam().heard) sockets.Arrive(at += 1ms, heard.datagram, heard.interfaceIndex);

  DiscoverDevices(tool);

  std::vector<std::vector<InterfaceIndex>> rows;
  for (std::size_t i = 0; i < devices.size(); ++i) rows.emplace_back(devices.HeardOn(i).begin(), devices.HeardOn(i).end());
  EXPECT_EQ(rows, GetParam().rows);
  EXPECT_EQ(window.rows.size(), rows.size());
  EXPECT_EQ(sockets.elapsed(), 2s);
}

// One value for all cases, so that a repeat is equal byte for byte; that equality, not the MAC or
// the name alone, is what joins replies.
const Bytes kNas = Announcement(0x01, "NAS");

INSTANTIATE_TEST_SUITE_P(
    Table, RepeatedReplies,
    ::testing::Values(
        RepeatCase{"sameBytesOnAnotherInterface", {{kNas, kCable}, {kNas, kWifi}}, {{kCable, kWifi}}},
        RepeatCase{"sameInterfaceTwiceIsADeviceThatAnsweredTwice",
                   {{kNas, kCable}, {kNas, kCable}}, {{kCable}, {kCable}}},
        RepeatCase{"answeredTwiceOnEachOfTwoLinks",
                   {{kNas, kCable}, {kNas, kWifi}, {kNas, kWifi}, {kNas, kCable}},
                   {{kCable, kWifi}, {kWifi, kCable}}},
        RepeatCase{"sameMacOtherBytes",
                   {{kNas, kCable}, {Announcement(0x01, "NAS", "192.168.1.21"), kWifi}}, {{kCable}, {kWifi}}},
        RepeatCase{"otherMacSameName", {{kNas, kCable}, {Announcement(0x02, "NAS"), kWifi}}, {{kCable}, {kWifi}}},
        RepeatCase{"interfaceNotToldIsNotAnotherOne",
                   {{kNas, kNoInterface}, {kNas, kNoInterface}}, {{}, {}}},
        RepeatCase{"aRepeatAfterOtherDevicesStillJoinsItsRow",
                   {{kNas, kCable}, {Announcement(0x02, "Other"), kCable}, {kNas, kWifi}},
                   {{kCable, kWifi}, {kCable}}},
        RepeatCase{"answeredTwiceOnOneLinkThenOnTheSecondJoinsTheFirstRow",
                   {{kNas, kCable}, {Announcement(0x02, "Other"), kCable}, {kNas, kCable}, {kNas, kWifi},
                    {kNas, kWifi}},
                   {{kCable, kWifi}, {kCable}, {kCable, kWifi}}},
        RepeatCase{"notAReplyIsNotListedOnEitherInterface",
                   {{DatagramBytes(53).At(12, "0909"), kCable}, {DatagramBytes(53).At(12, "0909"), kWifi}}, {}}),
    [](const auto& test) { return test.param.name; });

TEST(ListedRepliesSender, eachRowKeepsTheAddressItsReplyCameFromWhateverTheReplySays) {
  fakes::FakeSocketLayer sockets;
  fakes::FakeWindow window;
  DeviceList devices(window);
  ToolContext tool{sockets, window, devices};
  constexpr std::uint32_t kNasAddress = 0x0A000014;    // 10.0.0.20
  constexpr std::uint32_t kOtherAddress = 0x0A000015;  // 10.0.0.21
  sockets.Arrive(100ms, kNas, kCable, kNasAddress);
  sockets.Arrive(101ms, Announcement(0x02, "Other"), kCable, kOtherAddress);
  sockets.Arrive(102ms, kNas, kWifi, kNasAddress);  // its row again, by another link

  DiscoverDevices(tool);

  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices.RepliedFrom(0), kNasAddress) << "both say 192.168.1.20";
  EXPECT_EQ(devices.RepliedFrom(1), kOtherAddress);
}

TEST(ListedRepliesScale, tenThousandDevicesOnTwoLinksMakeTenThousandRows) {
  fakes::FakeWindow window;
  DeviceList devices(window);
  ListedReplies replies(devices);
  constexpr int kDevices = 10'000;
  for (const InterfaceIndex link : {kCable, kWifi}) {
    for (int i = 0; i < kDevices; ++i) {
      Bytes reply = Announcement(static_cast<std::uint8_t>(i), "NAS");
      reply[10] = static_cast<std::uint8_t>(i >> 8);
      replies.Take(reply, link);
    }
  }

  ASSERT_EQ(devices.size(), static_cast<std::size_t>(kDevices));
  for (std::size_t i = 0; i < devices.size(); ++i) {
    ASSERT_THAT(devices.HeardOn(i), ::testing::ElementsAre(kCable, kWifi)) << i;
  }
}

}  // namespace
}  // namespace veltrane
