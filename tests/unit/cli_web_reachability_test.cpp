// SPDX-License-Identifier: MIT
#include "cli/web_reachability.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace veltrane::cli {
namespace {

// Passes the end state of a connection attempt, a completed flag and an error number, through
// ReachOf to get a WebReach and then through WebReachText to get the words shown for it.
struct ReachCase {
  const char* name;
  bool completed;
  int error;
  const char* text;
};

class ConnectionOutcome : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ConnectionOutcome, saysWhetherTheWebPortAnswered) {
  EXPECT_EQ(WebReachText(ReachOf(GetParam().completed, GetParam().error)), GetParam().text);
}

// Error 0 counts as reachable only together with completed: the same 0 with completed false gives
// "no answer". Of the errors listed, ECONNREFUSED alone has its own text, and the other three
// share "no answer".
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ConnectionOutcome,
    ::testing::Values(ReachCase{"connected", true, 0, "reachable"},
                      ReachCase{"reset", true, ECONNREFUSED, "refused"},
                      ReachCase{"stillUnderWayAtTheEnd", false, 0, "no answer"},
                      ReachCase{"timedOut", true, ETIMEDOUT, "no answer"},
                      ReachCase{"hostUnreachable", true, EHOSTUNREACH, "no answer"},
                      ReachCase{"noRoute", true, ENETUNREACH, "no answer"}),
    [](const ::testing::TestParamInfo<ReachCase>& param) { return std::string(param.param.name); });

// Even with no address to try, the result holds one entry for each device passed in.
TEST(CheckWebPorts, aDeviceWithoutAnAddressIsNeverTried) {
  EXPECT_EQ(CheckWebPorts({std::nullopt, std::nullopt}, std::chrono::milliseconds(1)),
            (std::vector<WebReach>{WebReach::NoAddress, WebReach::NoAddress}));
}

}  // namespace
}  // namespace veltrane::cli
