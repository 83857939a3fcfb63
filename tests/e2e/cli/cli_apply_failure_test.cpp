// SPDX-License-Identifier: MIT
// veltrane-cli apply against the simulator, ended by a signal: the line that tells whether an
// update had gone out. The rows' failures are told over the fake socket layer
// (tests/unit/cli_apply_test.cpp).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "testing/plan_cameras.h"

namespace veltrane::e2e {
namespace {

using ::testing::EndsWith;

// A signal ends apply at once, with a line telling whether an update had gone out.
struct InterruptCase {
  const char* name;
  int signal;
  std::size_t requestsSeen;  // by the simulator when the signal is sent
  const char* line;
  int status;
  std::size_t updates;
  friend void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }
};

class CliApplyInterrupted : public CliPlan, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(CliApplyInterrupted, tellsWhatWasSent) {
  const InterruptCase& c = GetParam();
  // The second camera never answers its update.
  StartDevsim(Cameras(2, {{2, R"({"19": {"silent": true}})"}}));
  const auto plan = scratch.Write(
      "plan.csv", std::string(kHeader) + CameraMac(1) + ",,static,127.0.1.1,255.0.0.0,127.0.0.1,127.0.0.1,\r\n" +
                      CameraMac(2) + ",,static,127.0.1.2,255.0.0.0,127.0.0.1,127.0.0.1,\r\n");
  CliProcess cli({"apply", plan.string()});
  ASSERT_EQ(devsim->WaitForLogLines(c.requestsSeen, std::chrono::seconds(20)).size(), c.requestsSeen);

  cli.Signal(c.signal);
  const CliRun run = cli.Wait();

  EXPECT_EQ(run.status, c.status);
  EXPECT_THAT(run.err, EndsWith(c.line));
  devsim->Stop();
  EXPECT_EQ(Updates(*devsim).size(), c.updates);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliApplyInterrupted,
    ::testing::Values(
        // The discovery, then each row's details: nothing sent yet.
        InterruptCase{"sigtermInTheDiscovery", SIGTERM, 1,
                      "veltrane-cli: interrupted before any update was sent: every device keeps its settings\n",
                      143, 0},
        // Then the discovery before sending, the first row applied and confirmed (its update
        // and its network settings), the second's update awaiting its answer: the summary so
        // far.
        InterruptCase{"sigintAwaitingTheSecondUpdatesAnswer", SIGINT, 9,
                      "veltrane-cli: interrupted after the update of line 3, 02:4e:56:00:40:02 (Cam-01) was sent, "
                      "before it was confirmed; of the other rows 1 done, 0 failed, 0 not reached; what the "
                      "devices report shows in: veltrane-cli plan\n",
                      130, 2}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace veltrane::e2e
