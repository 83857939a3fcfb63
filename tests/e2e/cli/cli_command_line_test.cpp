// SPDX-License-Identifier: MIT
// The command line at its edges. What veltrane-cli refuses: exit status 2, the reason on the
// error stream, nothing on the output, and not one datagram sent to the simulator listening
// beside it. What it prints instead of a run, and what it says when nobody answered.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/cli_test_support.h"

namespace veltrane::e2e {
namespace {

using ::testing::IsEmpty;

class CliCommandLine : public CliTest {};

// A whole set command but for its target, which is refused: every refusal ends so (the
// reasons are read in-process, by the command line's own tests).
TEST_F(CliCommandLine, aRefusalExitsWithTwoAndSendsNothing) {
  StartDevsim();

  const CliRun run = RunCli({"set", kOfficeNas, "--dhcp", "--target", "239.255.255.250"});

  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "veltrane-cli: --target 239.255.255.250 is a multicast address; give a device's "
                     "address or a subnet's broadcast address\n");
  EXPECT_THAT(run.out, IsEmpty());
  devsim->Stop();  // its log is complete once it has ended
  EXPECT_THAT(devsim->LogLines(), IsEmpty());
}

// An interface that is not there is refused as a bad value is, before a socket is opened.
TEST_F(CliCommandLine, anUnknownInterfaceExitsWithTwoAndSendsNothing) {
  StartDevsim();

  const CliRun run = RunCli({"list", "--interface", "eth7"});

  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "veltrane-cli: --interface eth7: no interface of that name has an IPv4 "
                     "address; those that have one: lo\n");
  EXPECT_THAT(run.out, IsEmpty());
  devsim->Stop();
  EXPECT_THAT(devsim->LogLines(), IsEmpty());
}

// Help asked for over a set command's options prints it and sends nothing.
TEST_F(CliCommandLine, helpPrintsAndSendsNothing) {
  StartDevsim();

  const CliRun run = RunCli({"set", "--dhcp", "--ip", "1.2.3.4", "--help"});

  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.err, IsEmpty());
  const std::size_t usage = run.out.find("Usage: veltrane-cli set DEVICE");
  const std::size_t dryRun = run.out.find("--dry-run", usage);
  EXPECT_NE(usage, std::string::npos) << run.out;
  EXPECT_NE(dryRun, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--force", dryRun), std::string::npos) << run.out;
  devsim->Stop();
  EXPECT_THAT(devsim->LogLines(), IsEmpty());
}

class CliEmptyResult : public CliTest {};

TEST_F(CliEmptyResult, givesTheSameDiagnosisWithATargetNamingIt) {
  struct Case { std::vector<std::string> args; const char* asked; };
  for (const Case& c : {Case{{"list", "--timeout", "0.2"}, "on lo"},
                        Case{{"list", "--timeout", "0.2", "--target", "127.0.0.99"}, "at 127.0.0.99"}}) {
    const CliRun run = RunCli(c.args);

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "No device answered " + std::string(c.asked) + " within 0.2 seconds.\n"
                       "Replies come from UDP port 1638; a firewall must let them in and the "
                       "reverse-path filter must not drop them (see TROUBLESHOOTING in man "
                       "veltrane).\n");
  }
}

}  // namespace
}  // namespace veltrane::e2e
