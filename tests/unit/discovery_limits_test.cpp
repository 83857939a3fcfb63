// SPDX-License-Identifier: MIT
// Discovery with a listening time of its own and an early end, as the command line asks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "inventory/discovery.h"
#include "inventory/refresh_list.h"
#include "tests/fakes/datagram_bytes.h"
#include "tests/fakes/fake_tool.h"

namespace veltrane {
namespace {

using namespace std::chrono_literals;
using fakes::Bytes;
using fakes::DatagramBytes;
using ::testing::ElementsAre;

// Runs discovery with limits set by the caller: a listening time and a condition on the list found
// so far that can end it early. Replies are queued on a fake socket layer for set moments, so the
// tests can compare the elapsed time exactly, along with the rows that reached the window. The
// replies built here are 50 bytes long and are recognised by their "0101" tag.
DatagramBytes Announcement(std::string_view name, std::uint8_t lastMacOctet) {
  return std::move(DatagramBytes(50)
                       .At(6, {0x02, 0x00, 0x00, 0x00, 0x00, lastMacOctet})
                       .At(12, "0101")
                       .At(16, name)
                       .At(32, "10.0.0.1"));
}

DiscoveryLimits AtLeast(std::size_t count, std::chrono::milliseconds listening = 2s) {
  // The count is captured by value, because the condition is called after this function has
  // returned.
  return {listening, [count](const DeviceList& found) { return found.size() >= count; }};
}

class DiscoveryLimitsTest : public ::testing::Test, protected fakes::FakeTool {};

TEST_F(DiscoveryLimitsTest, listensForAnyTimeGivenInMillisecondsNotWholePauses) {
  struct Case { std::chrono::milliseconds listening; int pauses; };
  for (const Case c : {Case{250ms, 3}, Case{1ms, 1}, Case{60'000ms, 600}}) {
    fakes::FakeSocketLayer quiet;
    ToolContext context{quiet, window, devices};

    DiscoverDevices(context, {c.listening, {}});

    EXPECT_EQ(quiet.elapsed(), c.listening);
    EXPECT_EQ(quiet.pauses(), c.pauses) << "pauses stay at most 100 ms; the last one is cut";
    EXPECT_EQ(quiet.polls(), c.pauses + 1);
  }
}

TEST_F(DiscoveryLimitsTest, endsRightAfterTheReplyThatMakesEnoughAndClosesTheExchange) {
  sockets.Arrive(120ms, Announcement("Alpha", 1));
  sockets.Arrive(340ms, Announcement("Bravo", 2));
  sockets.Arrive(340ms, Announcement("Charlie", 3));  // queued behind the second, never read

  DiscoverDevices(tool, AtLeast(2));

  EXPECT_THAT(window.rows, ElementsAre("Alpha", "Bravo"));
  EXPECT_EQ(sockets.elapsed(), 340ms);
  EXPECT_EQ(sockets.calls().back(), "Cleanup");
  EXPECT_EQ(sockets.openSockets(), 0u);
}

TEST_F(DiscoveryLimitsTest, datagramsThatAreNoDeviceDoNotCountTowardsEnough) {
  // With 53 bytes it is long enough for both forms, so its content is what rules it out.
  sockets.Arrive(100ms, Bytes(53, 0));  // command 0, but neither form
  sockets.Arrive(200ms, Announcement("Alpha", 1));

  DiscoverDevices(tool, AtLeast(1));

  EXPECT_THAT(window.rows, ElementsAre("Alpha"));
  EXPECT_EQ(sockets.elapsed(), 200ms);
}

TEST_F(DiscoveryLimitsTest, tooFewAnswersListenToTheEndOfTheListeningTime) {
  sockets.Arrive(100ms, Announcement("Alpha", 1));

  DiscoverDevices(tool, AtLeast(2, 700ms));

  EXPECT_THAT(window.rows, ElementsAre("Alpha"));
  // One device of the two wanted is not enough, so the whole 700 ms pass.
  EXPECT_EQ(sockets.elapsed(), 700ms);
}

TEST_F(DiscoveryLimitsTest, refreshListPassesTheLimitsOnAndEnablesRefreshAfterwards) {
  sockets.Arrive(50ms, Announcement("Alpha", 1));

  RefreshList(tool, AtLeast(1, 500ms));

  EXPECT_THAT(window.rows, ElementsAre("Alpha"));
  EXPECT_EQ(sockets.elapsed(), 50ms);
  EXPECT_EQ(window.log.back(), "enable RefreshListButton on");
}

}  // namespace
}  // namespace veltrane
