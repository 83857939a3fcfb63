// SPDX-License-Identifier: MIT
// The tool's discovery against simulated devices that misbehave.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/devsim/tool_discovery.h"
#include "testing/devsim_process.h"

namespace veltrane::e2e {
namespace {

using ::testing::IsEmpty;

// A misbehaving "Alpha" in front of a sound "Bravo", and the rows the tool ends up with.
struct DiscoveryFault {
  // Becomes the suffix of the test's name, so it has to be unique and made of letters and digits.
  std::string name;
  // A JSON object pasted in as Alpha's "faults", keyed by the command whose answer it alters; "0"
  // is the discovery.
  std::string faults;
  std::vector<std::string> rows;
};

void PrintTo(const DiscoveryFault& c, std::ostream* out) { *out << c.name; }

class ToolDiscoveryFaults : public ToolDiscovery,
                            public ::testing::WithParamInterface<DiscoveryFault> {};

TEST_P(ToolDiscoveryFaults, shouldListWhatArrivedInTimeAndMadeSense) {
  // Bravo shows that the discovery goes on past Alpha's fault: it is expected in the rows of each
  // case.
  DevsimProcess devsim(DevicesJson{R"({"devices": [
    {"name": "Alpha", "mac": "02:00:00:00:00:0a", "ip": "10.0.0.10", "faults": )" +
                                   GetParam().faults + R"(},
    {"name": "Bravo", "mac": "02:00:00:00:00:0b", "ip": "10.0.0.11", "form": 2}]})"});
  Discover();

  // The order counts as well: an Alpha delayed by 500 ms has to come after Bravo.
  EXPECT_EQ(window.rows, GetParam().rows);
  EXPECT_THAT(window.messages, IsEmpty());
}

// The delays lie on either side of the tool's wait: 500 ms is still heard, 3000 ms is not. A
// length of 49 is one byte less than the 50 of the shorter reply form. Duplicates are not merged
// by MAC address, so "twice" gives two rows.
INSTANTIATE_TEST_SUITE_P(
    Faults, ToolDiscoveryFaults,
    ::testing::Values(
        DiscoveryFault{"SilentDeviceIsMissing", R"({"0": {"silent": true}})", {"Bravo"}},
        DiscoveryFault{
            "SlowDeviceWithinTheWaitComesLast", R"({"0": {"delayMs": 500}})", {"Bravo", "Alpha"}},
        DiscoveryFault{
            "DeviceSlowerThanTheWaitIsMissing", R"({"0": {"delayMs": 3000}})", {"Bravo"}},
        DiscoveryFault{"DuplicateReplyIsListedTwice",
                       R"({"0": {"twice": true}})",
                       {"Alpha", "Alpha", "Bravo"}},
        DiscoveryFault{"DatagramWithAnotherCommandIsPassedOver",
                       R"({"0": {"strayCommand": 16}})",
                       {"Alpha", "Bravo"}},
        DiscoveryFault{
            "ReplyTooShortForItsFormIsPassedOver", R"({"0": {"length": 49}})", {"Bravo"}},
        DiscoveryFault{"OversizeDatagramIsDropped", R"({"0": {"length": 1025}})", {"Bravo"}}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace veltrane::e2e
