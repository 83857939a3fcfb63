// SPDX-License-Identifier: MIT
// veltrane-cli whose output cannot be written: a full disk, a closed output, a pipe whose
// reader has gone. Whatever the command, the run says "write error" with the reason and does
// not end in success.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/cli_test_support.h"

namespace veltrane::e2e {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

// A full disk; a descriptor closed before the start; a pipe whose reader has gone.
enum class Output { FullDisk, Closed, ReaderGone };
constexpr const char* kReasons[] = {"No space left on device", "Bad file descriptor", "Broken pipe"};

struct UnwritableCase {
  const char* name;
  std::vector<std::string> args;
  Output output;
  int status;
  const char* otherwise;  // a part of the errors said before the write error; "" for none
  friend void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }
};

class CliOutput : public CliTest, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(CliOutput, thatCannotBeWrittenFailsTheRunWithTheReason) {
  StartDevsim();
  const UnwritableCase& c = GetParam();
  CliOptions options;
  options.outputClosed = c.output == Output::Closed;
  if (c.output == Output::FullDisk) options.outputFile = "/dev/full";
  if (c.output == Output::ReaderGone) options.linesRead = 0;

  const CliRun run = RunCli(c.args, options);

  EXPECT_EQ(run.status, c.status);
  EXPECT_THAT(run.err, EndsWith("veltrane-cli: write error: " +
                                std::string(kReasons[static_cast<int>(c.output)]) + "\n"));
  EXPECT_THAT(run.err, HasSubstr(c.otherwise));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliOutput,
    ::testing::Values(
        UnwritableCase{"listToAFullDisk", {"list", "--expect", "5"}, Output::FullDisk, 1, ""},
        UnwritableCase{"listCsvClosed", {"list", "--format", "csv", "--expect", "5"}, Output::Closed, 1, ""},
        UnwritableCase{"listDetailsJsonToAFullDisk", {"list", "--details", "--format", "json", "--expect", "5"},
                       Output::FullDisk, 1, ""},
        UnwritableCase{"listDetailsClosed", {"list", "--details", "--expect", "5"}, Output::Closed, 1, ""},
        UnwritableCase{"showToAFullDisk", {"show", kOfficeNas}, Output::FullDisk, 1, ""},
        UnwritableCase{"showJsonClosed", {"show", kOfficeNas, "--format", "json"}, Output::Closed, 1, ""},
        UnwritableCase{"webClosed", {"web", kStudioArchive}, Output::Closed, 1, ""},
        UnwritableCase{"setDryRunToAFullDisk", {"set", kOfficeNas, "--static", "--dry-run"}, Output::FullDisk, 1, ""},
        // A run that failed already keeps its own status.
        UnwritableCase{"setFindingsKeepTheirStatus", {"set", kOfficeNas, "--static", "--gateway", "10.0.0.1"},
                       Output::FullDisk, 2, "veltrane-cli: nothing sent; --force sends the settings all the same\n"},
        UnwritableCase{"fewerDevicesThanExpectedKeepsItsStatus", {"list", "--expect", "6", "--timeout", "0.3"},
                       Output::Closed, 1, "veltrane-cli: 5 of the 6 devices expected answered\n"},
        // watch ends at the first round it cannot write, without a signal.
        UnwritableCase{"watchToAFullDisk", {"watch", "--interval", "0.3", "--timeout", "0.3"}, Output::FullDisk, 1, ""},
        UnwritableCase{"watchJsonlClosed", {"watch", "--format", "jsonl", "--timeout", "0.3"}, Output::Closed, 1, ""},
        // A pipe nobody reads (`| true`): the write fails, never a silent SIGPIPE.
        UnwritableCase{"listToAPipeWithoutReader", {"list", "--expect", "5"}, Output::ReaderGone, 1, ""},
        UnwritableCase{"helpToAPipeWithoutReader", {"--help"}, Output::ReaderGone, 1, ""},
        UnwritableCase{"listCheckWebToAFullDisk", {"list", "--check-web", "--expect", "5"}, Output::FullDisk, 1, ""},
        UnwritableCase{"helpToAFullDisk", {"--help"}, Output::FullDisk, 1, ""},
        UnwritableCase{"commandHelpClosed", {"set", "--help"}, Output::Closed, 1, ""},
        UnwritableCase{"versionClosed", {"--version"}, Output::Closed, 1, ""}),
    [](const auto& c) { return c.param.name; });

}  // namespace
}  // namespace veltrane::e2e
