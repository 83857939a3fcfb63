// SPDX-License-Identifier: MIT
// veltrane-cli plan and apply against the simulator: devices renumbered from a plan, the
// updates read from the simulator's log, and what needs the file system or the program's
// output. Dry runs, checks and failures are told over the fake socket layer
// (tests/unit/cli_apply_test.cpp, cli_plan_test.cpp).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "inventory/csv.h"
#include "testing/plan_cameras.h"

namespace veltrane::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;


// A full round trip: `plan` gives twenty cameras new addresses, its output is saved and fed to
// `apply`, and the simulator's log shows what went out. Camera n carries the name numbered 21 - n,
// so only an order by MAC address, not by name, gives camera n the address 127.0.1.n.
TEST_F(CliPlan, twentyCamerasOnOneFactoryAddressAreRenumberedFromAPlan) {
  StartDevsim(Cameras(20));

  const CliRun planned = RunCli({"plan", "--ip-range", "127.0.1.1-127.0.1.30", "--order", "mac",
                                 "--gateway", "127.0.0.254"});

  ASSERT_EQ(planned.status, 0) << planned.err;
  const auto cells = CsvCells(planned.out);
  // The header and twenty rows. A fatal check, because the loop below indexes up to cells[20].
  ASSERT_EQ(cells.size(), 21u) << planned.out;
  EXPECT_THAT(cells[0], ElementsAre("mac", "name", "protocol", "ip", "mask", "gateway", "dns1", "dns2"));
  std::vector<std::pair<std::string, std::string>> expected;
  for (int n = 1; n <= 20; ++n) {
    const std::string ip = "127.0.1." + std::to_string(n);
    // The header is cells[0], so row n is camera n. Only the address and the gateway come from the
    // command line; for n = 3 the row reads 127.0.1.3. The range holds 30 addresses, and the first
    // twenty are handed out.
    EXPECT_THAT(cells[static_cast<std::size_t>(n)],
                ElementsAre(CameraMac(n), CameraName(21 - n), "static", ip, "255.0.0.0", "127.0.0.254", "127.0.0.1", ""));
    expected.emplace_back(CameraMac(n), ip);
  }
  const auto plan = scratch.Write("plan.csv", planned.out);
  // Counted between the two runs: zero here shows that planning sends no update, so every update
  // found later belongs to `apply`.
  const std::size_t before = Updates(*devsim).size();

  const CliRun applied = RunCli({"apply", plan.string()});

  ASSERT_EQ(applied.status, 0) << applied.err;
  EXPECT_THAT(applied.err, IsEmpty());
  EXPECT_EQ(before, 0u);
  // Exactly one update for each device, in the plan's order, each with its new address.
  EXPECT_THAT(Updates(*devsim), ElementsAreArray(expected));
  const auto lines = Lines(applied.out);
  // Fatal, since size() - 21 is unsigned and would wrap around on shorter output. The summary is
  // counted from the end, so lines of progress may come before it.
  ASSERT_GE(lines.size(), 21u);
  EXPECT_EQ(lines[lines.size() - 21], "Summary:");
  for (int n = 1; n <= 20; ++n) {
    EXPECT_EQ(lines[lines.size() - 21 + static_cast<std::size_t>(n)], "  " + CameraMac(n) + "  applied and confirmed");
  }

  // Applied again, the plan changes nothing and sends nothing.
  const CliRun again = RunCli({"apply", plan.string()});
  EXPECT_EQ(again.status, 0) << again.err;
  // The log keeps the updates of the first run, so still 20 means that the second run added none.
  EXPECT_EQ(Updates(*devsim).size(), 20u);
  EXPECT_THAT(again.out, HasSubstr("  " + CameraMac(7) + "  unchanged\n"));
}

// Where a plan is expected: something that is not one is refused before anything is sent.
struct PlanPathCase {
  const char* name;
  // "none.csv" is never created; the other two names are made by the test.
  const char* path;  // in the scratch directory
  const char* reason;
  friend void PrintTo(const PlanPathCase& c, std::ostream* os) { *os << c.name; }
};

class CliPlanPath : public CliPlan, public ::testing::WithParamInterface<PlanPathCase> {};

// Makes the folder and the fifo for every case and lets the case choose its path.
TEST_P(CliPlanPath, isRefusedWithItsReason) {
  StartDevsim(Cameras(1));
  std::filesystem::create_directory(scratch.path() / "folder");
  // Opening a fifo to read normally blocks until a writer comes, and none does here. A program
  // that opened it that way would hang until the time limit and end with status -1 instead of 2.
  ASSERT_EQ(::mkfifo((scratch.path() / "fifo").c_str(), 0600), 0);
  const std::string path = (scratch.path() / GetParam().path).string();

  const CliRun run = RunCli({"apply", path});

  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "veltrane-cli: " + path + ": " + GetParam().reason + "\n");
  // Stricter than having no update: not even a discovery request may reach the simulator, so the
  // path is refused before any traffic.
  EXPECT_THAT(Received(*devsim), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliPlanPath,
    ::testing::Values(PlanPathCase{"missing", "none.csv", "No such file or directory"},
                      PlanPathCase{"folder", "folder", "not a regular file"},
                      PlanPathCase{"fifo", "fifo", "not a regular file"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(CliPlan, aPlanThatCannotBeWrittenFails) {
  StartDevsim(Cameras(2));

  CliOptions options;
  // Opening /dev/full succeeds and each write to it fails for lack of space, so the failure comes
  // when the plan is written.
  options.outputFile = "/dev/full";

  const CliRun run = RunCli({"plan", "--timeout", "0.5"}, options);

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "veltrane-cli: write error: No space left on device\n");
}

}  // namespace
}  // namespace veltrane::e2e
