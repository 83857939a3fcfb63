// SPDX-License-Identifier: MIT
#include "inventory/device_changes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltrane {
namespace {

// Feeds rounds of heard devices to WatchedDevices and compares the changes that each round
// returns, written as short lines. A device is known by its MAC: it appears when first heard,
// changes when a field differs from the last time, and is gone after a given number of rounds in a
// row without it. This state lives in the WatchedDevices object, so the order of the rounds
// matters and one object serves a whole case.
constexpr const char* kMacA = "02:4e:56:00:10:01";
constexpr const char* kMacB = "02:4e:56:00:10:02";

// The defaults let a case name only what differs. The web address follows from the ip, so a new ip
// always changes two fields, and an empty ip leaves the web address empty too.
DeviceRow Row(std::string mac, std::string name = "cam", std::string ip = "10.0.0.9",
              std::vector<std::string> interfaces = {"eth0"}) {
  // Built before the return, because ip is moved from there.
  const std::string web = ip.empty() ? "" : "http://" + ip + ":80";
  return {std::move(name), std::move(ip), std::move(mac), web, std::move(interfaces)};
}

// A change as one line: "appeared 02:..:01", "changed 02:..:01 ip,web_url", "gone 02:..:02".
std::string Line(const DeviceChange& change) {
  // The names of changed fields are joined in the order they come in, so the comparison also
  // checks their order.
  std::string line = std::string(EventName(change.event)) + " " + change.row.mac;
  for (std::size_t i = 0; i < change.changed.size(); ++i) {
    line += (i == 0 ? " " : ",") + std::string(change.changed[i]);
  }
  return line;
}

struct WatchCase {
  std::string title;
  std::size_t goneAfter;
  std::vector<std::vector<DeviceRow>> rounds;
  std::vector<std::vector<std::string>> changes;  // one list a round
};

class WatchedDevicesTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(WatchedDevicesTest, eachRoundYieldsItsChanges) {
  const WatchCase& c = GetParam();
  WatchedDevices watched(c.goneAfter);
  // The loop indexes changes by the round number, so a case with lists of unequal length has to
  // stop here.
  ASSERT_EQ(c.rounds.size(), c.changes.size());
  for (std::size_t r = 0; r < c.rounds.size(); ++r) {
    std::vector<std::string> lines;
    for (const DeviceChange& change : watched.Round(c.rounds[r])) lines.push_back(Line(change));
    // Rounds are counted from one in the message, as in the case names.
    EXPECT_EQ(lines, c.changes[r]) << "round " << r + 1;
  }
}

// Strings rather than pointers, since "appeared " + kA needs a std::string on one side.
const std::string kA = kMacA;
const std::string kB = kMacB;

// With goneAfter 3, a device heard in round 1 and missed in 2, 3 and 4 is gone in round 4 and is
// not reported again in round 5. With goneAfter 2, a miss in round 2 is forgotten when the device
// is heard in round 3, so only the misses in 4 and 5 count. Interfaces are compared as a set, and
// two rows with one MAC are merged, so wlan0 and eth0 on separate rows equal both on one row.
INSTANTIATE_TEST_SUITE_P(
    Rounds, WatchedDevicesTest,
    ::testing::Values(
        WatchCase{"firstRoundMakesEveryDeviceAppearInOrderHeard", 3,
                  {{Row(kB), Row(kA)}},
                  {{"appeared " + kB, "appeared " + kA}}},
        WatchCase{"aDeviceUnchangedSaysNothing", 3,
                  {{Row(kA)}, {Row(kA)}, {Row(kA)}},
                  {{"appeared " + kA}, {}, {}}},
        WatchCase{"aNewAddressChangesIpAndWebAddress", 3,
                  {{Row(kA)}, {Row(kA, "cam", "10.0.0.10")}},
                  {{"appeared " + kA}, {"changed " + kA + " ip,web_url"}}},
        WatchCase{"anAddressGoneLeavesNoWebAddress", 3,
                  {{Row(kA)}, {Row(kA, "cam", "")}},
                  {{"appeared " + kA}, {"changed " + kA + " ip,web_url"}}},
        WatchCase{"aNewNameChangesTheNameAlone", 3,
                  {{Row(kA)}, {Row(kA, "door")}},
                  {{"appeared " + kA}, {"changed " + kA + " name"}}},
        WatchCase{"anotherLinkChangesTheInterfaces", 3,
                  {{Row(kA)}, {Row(kA, "cam", "10.0.0.9", {"eth0", "wlan0"})}},
                  {{"appeared " + kA}, {"changed " + kA + " interfaces"}}},
        WatchCase{"theLinksInAnotherOrderAreNoChange", 3,
                  {{Row(kA, "cam", "10.0.0.9", {"eth0", "wlan0"})},
                   {Row(kA, "cam", "10.0.0.9", {"wlan0", "eth0"})}},
                  {{"appeared " + kA}, {}}},
        WatchCase{"aDeviceListedTwiceIsOneDeviceOnBothLinks", 3,
                  {{Row(kA, "cam", "10.0.0.9", {"eth0", "wlan0"})},
                   {Row(kA, "cam", "10.0.0.9", {"wlan0"}), Row(kA, "cam", "10.0.0.9", {"eth0"})}},
                  {{"appeared " + kA}, {}}},
        WatchCase{"everyFieldChangedAtOnceIsNamedInFieldOrder", 3,
                  {{Row(kA)}, {Row(kA, "door", "10.0.0.10", {"wlan0"})}},
                  {{"appeared " + kA}, {"changed " + kA + " name,ip,web_url,interfaces"}}},
        WatchCase{"goneOnlyAfterTheGivenRoundsUnheard", 3,
                  {{Row(kA), Row(kB)}, {Row(kB)}, {Row(kB)}, {Row(kB)}, {Row(kB)}},
                  {{"appeared " + kA, "appeared " + kB}, {}, {}, {"gone " + kA}, {}}},
        WatchCase{"heardAgainBeforeGoneStartsTheCountAnew", 2,
                  {{Row(kA)}, {}, {Row(kA)}, {}, {}},
                  {{"appeared " + kA}, {}, {}, {}, {"gone " + kA}}},
        WatchCase{"goneAfterOneRoundIsGoneAtTheFirstMiss", 1,
                  {{Row(kA), Row(kB)}, {}},
                  {{"appeared " + kA, "appeared " + kB}, {"gone " + kA, "gone " + kB}}},
        WatchCase{"aGoneDeviceHeardAgainAppearsAnew", 1,
                  {{Row(kA)}, {}, {Row(kA, "door")}},
                  {{"appeared " + kA}, {"gone " + kA}, {"appeared " + kA}}},
        WatchCase{"changesOfTheHeardComeBeforeTheGone", 1,
                  {{Row(kA), Row(kB)}, {Row(kB, "door")}},
                  {{"appeared " + kA, "appeared " + kB}, {"changed " + kB + " name", "gone " + kA}}}),
    [](const ::testing::TestParamInfo<WatchCase>& param) { return param.param.title; });

TEST(WatchedDevices, aGoneDeviceIsReportedWithWhatWasHeardOfItLast) {
  WatchedDevices watched(1);
  watched.Round({Row(kA, "cam")});
  // The row of the second round replaces that of the first, and this is the one the gone report
  // has to carry.
  watched.Round({Row(kA, "door", "10.0.0.10")});
  // With goneAfter 1, this single empty round is enough.
  const std::vector<DeviceChange> gone = watched.Round({});
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].row.name, "door");
  EXPECT_EQ(gone[0].row.ip, "10.0.0.10");
}

}  // namespace
}  // namespace veltrane
