// SPDX-License-Identifier: MIT
// veltrane-cli apply against the simulator when a device refuses its update or withholds the
// answer: the rows after it not reached, or applied with --keep-going.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "testing/plan_cameras.h"

namespace veltrane::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;

struct FailureCase {
  const char* name;
  const char* fault;  // of the second camera's update
  bool keepGoing;
  const char* secondRow;
  std::vector<std::string> updatedMacs;
  const char* thirdRow;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class CliPlanFailure : public CliPlan, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CliPlanFailure, stopsAtTheFirstFailureUnlessToldToKeepGoing) {
  const FailureCase& c = GetParam();
  StartDevsim(Cameras(3, {{2, std::string(R"({"19": )") + c.fault + "}"}}));
  std::string text = kHeader;
  for (int n = 1; n <= 3; ++n) {
    text += CameraMac(n) + ",,static,127.0.1." + std::to_string(n) + ",255.0.0.0,127.0.0.1,127.0.0.1,\r\n";
  }
  const auto plan = scratch.Write("plan.csv", text);
  std::vector<std::string> args{"apply", plan.string()};
  if (c.keepGoing) args.emplace_back("--keep-going");

  const CliRun run = RunCli(args);

  EXPECT_EQ(run.status, 1);
  const auto lines = Lines(run.out);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(lines.end() - 4, lines.end()),
              ElementsAre("Summary:", "  " + CameraMac(1) + "  applied and confirmed",
                          "  " + CameraMac(2) + "  " + c.secondRow, "  " + CameraMac(3) + "  " + c.thirdRow));
  std::vector<std::string> updated;
  for (const auto& [mac, ip] : Updates(*devsim)) updated.push_back(mac);
  EXPECT_EQ(updated, c.updatedMacs);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliPlanFailure,
    ::testing::Values(
        FailureCase{"refusedStops", R"({"status": 1})", false, "failed: Set network info failed!",
                    {CameraMac(1), CameraMac(2)}, "not reached"},
        FailureCase{"refusedKeepGoing", R"({"status": 1})", true, "failed: Set network info failed!",
                    {CameraMac(1), CameraMac(2), CameraMac(3)}, "applied and confirmed"},
        FailureCase{"noAnswerStops", R"({"silent": true})", false, "failed: Time out:Set network info!",
                    {CameraMac(1), CameraMac(2)}, "not reached"},
        FailureCase{"noAnswerKeepGoing", R"({"silent": true})", true, "failed: Time out:Set network info!",
                    {CameraMac(1), CameraMac(2), CameraMac(3)}, "applied and confirmed"}),
    [](const auto& test) { return std::string(test.param.name); });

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
        // Then the first row applied and confirmed (its update, the rediscovery and its
        // details), the second's update awaiting its answer.
        InterruptCase{"sigintAwaitingTheSecondUpdatesAnswer", SIGINT, 10,
                      "veltrane-cli: interrupted after the update of line 3, 02:4e:56:00:40:02 was sent, "
                      "the rows above it done; what the devices report shows in: veltrane-cli plan\n",
                      130, 2}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace veltrane::e2e
