// SPDX-License-Identifier: MIT
#include "inventory/device_changes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "inventory/mac_text.h"

namespace veltrane {
namespace {

// Feeds rounds of heard devices to WatchedDevices and compares the changes that each round
// returns, written as short lines. A device is known by its MAC: it appears when first heard,
// changes when a field differs from the last time, and is gone after a given number of rounds in a
// row without it. This state lives in the WatchedDevices object, so the order of the rounds
// matters and one object serves a whole case.
constexpr const char* kMacA = "02:4e:56:00:10:01";
constexpr const char* kMacB = "02:4e:56:00:10:02";

// One listed device of a round: its record's texts and the links it was heard on.
struct Heard {
  std::string mac;
  std::string name;
  std::string ip;
  std::vector<std::string> interfaces;
  std::vector<std::uint8_t> nameBytes{};  // the name field's bytes, where they are not the name's
};

Heard Row(std::string mac, std::string name = "cam", std::string ip = "10.0.0.9",
          std::vector<std::string> interfaces = {"eth0"}) {
  return {std::move(mac), std::move(name), std::move(ip), std::move(interfaces)};
}

template <std::size_t N>
void Fill(TextField<N>& field, std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, N> all{};
  std::copy_n(bytes.begin(), std::min(N, bytes.size()), all.begin());
  field.CopyFrom(all);
}

std::span<const std::uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The workstation's links by kernel index, named as the round's list names them.
const std::vector<LocalInterface> kLinks{{.index = InterfaceIndex{2}, .name = "eth0"},
                                         {.index = InterfaceIndex{3}, .name = "wlan0"}};

InterfaceIndex IndexOf(const std::string& name, const std::vector<LocalInterface>& links) {
  return std::find_if(links.begin(), links.end(), [&](const LocalInterface& link) { return link.name == name; })
      ->index;
}

// The replies of one round as discovery hears them: each row's record on each of its links,
// from the address `from` has for it (none given: not known, 0, for each).
std::vector<DeviceChange> Round(WatchedDevices& watched, const std::vector<Heard>& rows,
                                const std::vector<LocalInterface>& links = kLinks,
                                std::vector<std::uint32_t> from = {}) {
  if (from.empty()) from.resize(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Heard& row = rows[i];
    DeviceRecord record;
    record.mac = *ParseMac(row.mac);
    Fill(record.name, row.nameBytes.empty() ? BytesOf(row.name) : row.nameBytes);
    Fill(record.ipAddress, BytesOf(row.ip));
    record.webPort = 80;
    for (const std::string& link : row.interfaces) watched.Heard(record, IndexOf(link, links), from[i]);
  }
  std::vector<DeviceChange> changes;
  watched.EndRound(links, [&](const DeviceChange& change) { changes.push_back(change); });
  return changes;
}

// A change as one line: "appeared 02:..:01", "changed 02:..:01 ip,web_url", "gone 02:..:02",
// "mac-clash begins 02:..:01 cam,door" (the names of its devices).
std::string Line(const DeviceChange& change) {
  std::string line = std::string(EventName(change.event)) + " ";
  if (change.event == DeviceEvent::MacClash) line += change.clashEnds ? "ends " : "begins ";
  line += change.row.mac;
  for (std::size_t i = 0; i < change.changed.size(); ++i) {
    line += (i == 0 ? " " : ",") + std::string(change.changed[i]);
  }
  for (std::size_t i = 0; i < change.clashing.size(); ++i) line += (i == 0 ? " " : ",") + change.clashing[i].name;
  return line;
}

struct WatchCase {
  std::string title;
  std::size_t goneAfter;
  std::vector<std::vector<Heard>> rounds;
  std::vector<std::vector<std::string>> changes;  // one list a round
  std::vector<std::vector<std::uint32_t>> from = {};  // a list a round, or none
};

class WatchedDevicesTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(WatchedDevicesTest, eachRoundYieldsItsChanges) {
  const WatchCase& c = GetParam();
  WatchedDevices watched(c.goneAfter);
  ASSERT_EQ(c.rounds.size(), c.changes.size());
  for (std::size_t r = 0; r < c.rounds.size(); ++r) {
    std::vector<std::string> lines;
    for (const DeviceChange& change : Round(watched, c.rounds[r], kLinks, c.from.empty() ? std::vector<std::uint32_t>{} : c.from[r])) {
      lines.push_back(Line(change));
    }
    EXPECT_EQ(lines, c.changes[r]) << "round " << r + 1;
  }
}

const std::string kA = kMacA;
const std::string kB = kMacB;
constexpr std::uint32_t kFirst = 0x0a000009;  // 10.0.0.9
constexpr std::uint32_t kSecond = 0x0a00000a;
constexpr std::uint32_t kThird = 0x0a00000b;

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
                  {{"appeared " + kA, "appeared " + kB}, {"changed " + kB + " name", "gone " + kA}}},
        // Two devices of one MAC are told apart by the address their replies came from.
        WatchCase{"twoDevicesOfOneMacAreTwoAndTheirClashBeginsOnce", 3,
                  {{Row(kA, "cam"), Row(kA, "door")}, {Row(kA, "door"), Row(kA, "cam")}, {Row(kA, "cam"), Row(kA, "door")}},
                  {{"appeared " + kA, "appeared " + kA, "mac-clash begins " + kA + " cam,door"}, {}, {}},
                  {{kFirst, kSecond}, {kSecond, kFirst}, {kFirst, kSecond}}},
        WatchCase{"theClashEndsWhenOneOfItsDevicesIsGone", 1,
                  {{Row(kA, "cam"), Row(kA, "door"), Row(kB)}, {Row(kA, "cam"), Row(kB)}, {Row(kA, "cam"), Row(kB)}},
                  {{"appeared " + kA, "appeared " + kA, "appeared " + kB, "mac-clash begins " + kA + " cam,door"},
                   {"gone " + kA, "mac-clash ends " + kA + " cam,door"},
                   {}},
                  {{kFirst, kSecond, kThird}, {kFirst, kThird}, {kFirst, kThird}}},
        WatchCase{"aSecondDeviceOfAMacBeginsAClashLater", 3,
                  {{Row(kA, "cam")}, {Row(kA, "cam"), Row(kA, "door")}},
                  {{"appeared " + kA}, {"appeared " + kA, "mac-clash begins " + kA + " cam,door"}},
                  {{kFirst}, {kFirst, kSecond}}},
        WatchCase{"oneDeviceFromOneAddressOnTwoLinksIsNoClash", 3,
                  {{Row(kA, "cam", "10.0.0.9", {"eth0"}), Row(kA, "cam", "10.0.0.9", {"wlan0"})}},
                  {{"appeared " + kA}},
                  {{kFirst, kFirst}}},
        // A renumbered device answers from its new address, and is the same device.
        WatchCase{"theOneDeviceOfAMacFromANewAddressHasChanged", 3,
                  {{Row(kA)}, {Row(kA, "cam", "10.0.0.10")}},
                  {{"appeared " + kA}, {"changed " + kA + " ip,web_url"}},
                  {{kFirst}, {kSecond}}}),
    [](const ::testing::TestParamInfo<WatchCase>& param) { return param.param.title; });

TEST(WatchedDevices, aGoneDeviceIsReportedWithWhatWasHeardOfItLast) {
  WatchedDevices watched(1);
  Round(watched, {Row(kA, "cam")});
  Round(watched, {Row(kA, "door", "10.0.0.10", {"wlan0", "eth0"})});
  const std::vector<DeviceChange> gone = Round(watched, {});
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].row.name, "door");
  EXPECT_EQ(gone[0].row.ip, "10.0.0.10");
  EXPECT_EQ(gone[0].row.mac, kA);
  EXPECT_EQ(gone[0].row.webUrl, "http://10.0.0.10:80");
  EXPECT_EQ(gone[0].row.interfaces, (std::vector<std::string>{"wlan0", "eth0"}));
}

TEST(WatchedDevices, theGoneComeInMacOrderWhateverOrderTheyWereHeardIn) {
  WatchedDevices watched(1);
  const std::string macs[] = {"02:4e:56:00:10:ff", "02:4e:56:00:10:0a", "01:ff:ff:ff:ff:ff", "02:4e:56:00:11:00"};
  std::vector<Heard> rows;
  for (const std::string& mac : macs) rows.push_back(Row(mac));
  Round(watched, rows);
  std::vector<std::string> gone;
  for (const DeviceChange& change : Round(watched, {})) gone.push_back(change.row.mac);
  EXPECT_EQ(gone, (std::vector<std::string>{"01:ff:ff:ff:ff:ff", "02:4e:56:00:10:0a", "02:4e:56:00:10:ff",
                                            "02:4e:56:00:11:00"}));
}

// A row is compared by what it shows: bytes behind a name's end that show nothing are no
// change, and a link renamed between rounds is one, though its index stayed.
TEST(WatchedDevices, aChangeIsWhatTheRowShowsNotTheRecordsBytes) {
  WatchedDevices watched(3);
  Round(watched, {Row(kA)});
  Heard sameName = Row(kA);
  sameName.nameBytes = {'c', 'a', 'm', 0, 'x', 'y'};
  EXPECT_TRUE(Round(watched, {sameName}).empty());

  const std::vector<LocalInterface> renamed{{.index = InterfaceIndex{2}, .name = "lan0"}};
  const std::vector<DeviceChange> changes = Round(watched, {Row(kA, "cam", "10.0.0.9", {"lan0"})}, renamed);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(Line(changes[0]), "changed " + kA + " interfaces");
  EXPECT_EQ(changes[0].row.interfaces, std::vector<std::string>{"lan0"});
}

}  // namespace
}  // namespace veltrane
