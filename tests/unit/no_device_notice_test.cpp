// SPDX-License-Identifier: MIT
#include "inventory/no_device_notice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "inventory/discovery.h"

namespace veltrane {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks the text shown when a discovery gets no answer, and the choice of interface names that
// goes into it. Interface() builds entries that differ only in name and flags; index, address and
// netmask are the same throughout, since the choice of names does not turn on them here. The
// notice tests compare the whole text or its first line, and the name tests expect which names
// remain, in list order.
LocalInterface Interface(const char* name, bool up, bool loopback, bool broadcasts) {
  return {.index = kNoInterface, .name = name, .address = 0, .netmask = 0, .up = up, .loopback = loopback,
          .broadcasts = broadcasts};
}

// The command line's notice names both filters a reply passes; the window's (DiscoveryEndNotice
// below) keeps naming the firewall alone.
TEST(NoDeviceNotice, namesTheInterfacesAskedAndTheWaitThenThePortTheFiltersMustLetIn) {
  EXPECT_EQ(NoDeviceNotice({"eth0", "wlan0"}, kDiscoveryWait.span()),
            "No device answered on eth0, wlan0 within 2 seconds.\n"
            "Replies come from UDP port 1638; a firewall must let them in and the reverse-path "
            "filter must not drop them (see TROUBLESHOOTING in man veltrane).");
}

TEST(NoDeviceNotice, writesTheWaitInSecondsAndLeavesOutAnEmptyListOfInterfaces) {
  const auto firstLine = [](const std::vector<std::string>& names, std::chrono::milliseconds wait) {
    const std::string notice = NoDeviceNotice(names, wait);
    // Keeps what stands before the line break, so these cases do not repeat the firewall hint.
    return notice.substr(0, notice.find('\n'));
  };
  // Exactly one second takes the singular; 2.5 and 0.02 take the plural.
  EXPECT_EQ(firstLine({"lo"}, 1000ms), "No device answered on lo within 1 second.");
  EXPECT_EQ(firstLine({"lo"}, 2500ms), "No device answered on lo within 2.5 seconds.");
  EXPECT_EQ(firstLine({"lo"}, 20ms), "No device answered on lo within 0.02 seconds.");
  // With no names the word "on" goes too.
  EXPECT_EQ(firstLine({}, 2000ms), "No device answered within 2 seconds.");
}

TEST(NoDeviceNotice, namesTheAddressAskedInsteadOfTheInterfaces) {
  EXPECT_EQ(NoDeviceNotice(0xC0A807FF, 2500ms),
            "No device answered at 192.168.7.255 within 2.5 seconds.\n"
            "Replies come from UDP port 1638; a firewall must let them in and the reverse-path "
            "filter must not drop them (see TROUBLESHOOTING in man veltrane).");
}

struct EndCase {
  const char* name;
  ListOutcome outcome;
  std::vector<std::string> interfaces;
  std::string notice;
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class DiscoveryEndNoticeTest : public ::testing::TestWithParam<EndCase> {};

// After a discovery that failed, no word of devices that did not answer nor of a firewall.
TEST_P(DiscoveryEndNoticeTest, namesWhatWentWrongOrWhoWasAsked) {
  const EndCase& c = GetParam();
  EXPECT_EQ(DiscoveryEndNotice(c.outcome, c.interfaces, kDiscoveryWait.span()), c.notice);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DiscoveryEndNoticeTest,
    ::testing::Values(
        EndCase{"listed", ListOutcome::Listed, {"eth0"},
                "No device answered on eth0 within 2 seconds.\n"
                "Replies come from UDP port 1638; a firewall must let them in (see TROUBLESHOOTING in "
                "man veltrane)."},
        EndCase{"networkFailed", ListOutcome::NetworkFailed, {"eth0"},
                "The discovery failed: network communication failed (the message shown said with "
                "which error).\nSee TROUBLESHOOTING in man veltrane."},
        EndCase{"serverSocketFailed", ListOutcome::ServerSocketFailed, {"eth0"},
                "The discovery failed: creating its server socket failed, and no request was sent.\n"
                "See TROUBLESHOOTING in man veltrane."},
        EndCase{"notSent", ListOutcome::NotSent, {"eth0", "wlan0"},
                "The discovery failed: its request could not be sent on eth0, wlan0.\n"
                "See TROUBLESHOOTING in man veltrane."},
        EndCase{"notSentWithNoInterfaceUp", ListOutcome::NotSent, {},
                "The discovery failed: its request could not be sent.\n"
                "See TROUBLESHOOTING in man veltrane."}),
    [](const auto& test) { return test.param.name; });

TEST(AskedInterfaceNames, theInterfacesABroadcastLeavesOnEachOnce) {
  const std::vector<LocalInterface> interfaces{
      Interface("lo", true, true, false),      Interface("eth0", true, false, true),
      Interface("eth0", true, false, true),    // a second address
      Interface("eth1", false, false, true),   // down
      Interface("tun0", true, false, false),   // point to point
      Interface("wlan0", true, false, true)};

  // lo is up but left out, because other interfaces that are up broadcast.
  EXPECT_THAT(AskedInterfaceNames(interfaces), ElementsAre("eth0", "wlan0"));
}

TEST(AskedInterfaceNames, theLoopbackInterfacesThatAreUpWhereNoneBroadcasts) {
  // Nothing here broadcasts, so loopback is taken instead: lo is told once for its two entries,
  // lo1 is down, and tun0 is not loopback.
  EXPECT_THAT(AskedInterfaceNames({Interface("lo", true, true, false), Interface("lo", true, true, false),
                                   Interface("lo1", false, true, false), Interface("tun0", true, false, false)}),
              ElementsAre("lo"));
  EXPECT_THAT(AskedInterfaceNames({}), IsEmpty());
}

}  // namespace
}  // namespace veltrane
