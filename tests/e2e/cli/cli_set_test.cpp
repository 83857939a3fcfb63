// SPDX-License-Identifier: MIT
// veltrane-cli set against the simulator: the request it sends, byte for byte from the
// simulator's log, the confirmation afterwards, and each way it ends otherwise.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>

#include "inventory/settings_check.h"
#include "testing/cli_test_support.h"
#include "tests/fakes/datagram_bytes.h"

namespace veltrane::e2e {
namespace {

using fakes::DatagramBytes;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::Field;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The same address stands in DeskNas, in bytes 6 to 11 of UpdateRequest and in the expected
// messages; they must change together.
constexpr const char* kDesk = "02:4e:56:00:20:01";

// "Desk-NAS", static, 127.0.0.40/8; `faults` is its faults object.
std::string DeskNas(std::string_view faults = "{}") {
  // `faults` is pasted in as raw JSON, so it must be a complete object. Its keys are command
  // numbers: {"19": {"silent": true}} leaves the update unanswered.
  return R"({"name": "Desk-NAS", "mac": "02:4e:56:00:20:01", "ip": "127.0.0.40", "firmware": "3.12",
             "protocol": "static", "mask": "255.0.0.0", "gateway": "127.0.0.1",
             "dns1": "127.0.0.1", "dns2": "127.0.0.2", "faults": )" +
         std::string(faults) + "}";
}

// Takes one device object or several already joined by commas, and puts them into the array the
// simulator reads.
DevicesJson Devices(const std::string& devices) { return {R"({"devices": [)" + devices + "]}"}; }

// The update the simulator received, if it received one.
std::optional<std::vector<std::uint8_t>> Update(const DevsimProcess& devsim) {
  // The command number is in the first two bytes, low byte first, so 19 is 13 00 in hexadecimal.
  // The size is checked before the bytes are read. The first match is returned, which matters when
  // one simulator serves several runs.
  for (const LoggedDatagram& d : Received(devsim)) {
    if (d.bytes.size() >= 2 && d.bytes[0] == 19 && d.bytes[1] == 0) return d.bytes;
  }
  return std::nullopt;
}

// A request of 88 bytes to Desk-NAS, written from the payload's table.
DatagramBytes UpdateRequest(std::uint8_t protocol) {
  return std::move(DatagramBytes(88)
                       .At(0, {0x13, 0x00, 0x00, 0x00, 0x4C, 0x00})  // command 19, length 76
                       .At(6, {0x02, 0x4E, 0x56, 0x00, 0x20, 0x01})
                       .At(12, {protocol}));
}

class CliSet : public CliTest {};

// Gives a new address and an empty second dns and leaves out mask, gateway and first dns, which
// must then go out with the values the device reported. An empty argument clears a value; an
// absent one keeps it.
TEST_F(CliSet, sendsTheGivenValuesOverTheDevicesOwnAndConfirmsThemAfterwards) {
  StartDevsim(Devices(DeskNas()));

  const CliRun run = RunCli({"set", kDesk, "--static", "--ip", "127.0.0.41", "--dns2", ""});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, IsEmpty());
  // Values the command line did not touch are not listed, and a cleared one is shown as blank.
  EXPECT_THAT(Lines(run.out), ElementsAre("Desk-NAS (02:4e:56:00:20:01):",
                                          "  Protocol: Static IP → Static IP",
                                          "  IP address: 127.0.0.40 → 127.0.0.41",
                                          "  Secondary dns: 127.0.0.2 → blank",
                                          "The device now reports the new settings."));
  const std::vector<std::uint8_t> expected = UpdateRequest(0x00)
                                                 .At(13, "127.0.0.41")
                                                 .At(28, "255.0.0.0")
                                                 .At(43, "127.0.0.1")
                                                 .At(58, "127.0.0.1")
                                                 .At(73, "");  // blank: zero bytes
  EXPECT_EQ(Update(*devsim), expected);
  // Found, queried, updated; found again by its new announcement, queried afresh.
  EXPECT_THAT(Commands(*devsim), ElementsAre(0, 16, 18, 19, 0, 16, 18));
}

// No address is given and the device is to use DHCP, yet all five text fields are filled with what
// it reported, and only the protocol byte differs from its present settings.
TEST_F(CliSet, dhcpSendsTheAddressesBackAsTheDeviceReportedThem) {
  StartDevsim(Devices(DeskNas()));

  const CliRun run = RunCli({"set", kDesk, "--dhcp"});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("  Protocol: Static IP → DHCP\n"));
  const std::vector<std::uint8_t> expected = UpdateRequest(0x01)
                                                 .At(13, "127.0.0.40")
                                                 .At(28, "255.0.0.0")
                                                 .At(43, "127.0.0.1")
                                                 .At(58, "127.0.0.1")
                                                 .At(73, "127.0.0.2");
  EXPECT_EQ(Update(*devsim), expected);
}

TEST_F(CliSet, dryRunPrintsTheChangeAndSendsNoUpdate) {
  StartDevsim(Devices(DeskNas()));

  const CliRun run = RunCli({"set", kDesk, "--static", "--gateway", "127.0.0.254", "--dry-run"});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(Lines(run.out), ElementsAre("Desk-NAS (02:4e:56:00:20:01):",
                                          "  Protocol: Static IP → Static IP",
                                          "  Default gateway: 127.0.0.1 → 127.0.0.254",
                                          "Dry run: nothing sent."));
  // The device is still found and queried, since the change is printed against its current values;
  // command 19 is what is missing.
  EXPECT_THAT(Commands(*devsim), ElementsAre(0, 16, 18));
}

// The simulator answers command 19 with status 1. The update did arrive, as the last check shows,
// so the failure comes from the device's answer and not from a request that was never sent.
TEST_F(CliSet, aRefusalFailsWithTheToolsMessage) {
  StartDevsim(Devices(DeskNas(R"({"19": {"status": 1}})")));

  const CliRun run = RunCli({"set", kDesk, "--static", "--ip", "127.0.0.41"});

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "veltrane-cli: Set network info failed!\n");
  EXPECT_THAT(run.out, Not(HasSubstr("now reports")));
  EXPECT_TRUE(Update(*devsim));
}

TEST_F(CliSet, aDeviceThatAnsweredButReportsTheOldSettingsIsNotConfirmed) {
  // Two devices answer to one MAC address. The one heard first never takes the update, so
  // after it the device found again reports the old settings.
  StartDevsim(Devices(DeskNas(R"({"19": {"silent": true}})") + "," + DeskNas()));

  // Two values are changed so that each one not taken up gets its own line. The protocol, static
  // before and after, gets none.
  const CliRun run = RunCli({"set", kDesk, "--static", "--ip", "127.0.0.41", "--mask", "255.255.0.0"});

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "veltrane-cli: the device took the update but now reports IP address 127.0.0.40, not 127.0.0.41\n"
            "veltrane-cli: the device took the update but now reports Subnet mask 255.0.0.0, not 255.255.0.0\n");
}

// Covers the whole exchange: discovery, both queries, the update and the second look that confirms
// it.
TEST_F(CliSet, targetSendsEveryRequestToThatAddress) {
  StartDevsim(Devices(DeskNas()));

  const CliRun run = RunCli({"set", kDesk, "--static", "--ip", "127.0.0.41", "--target", "127.0.0.1"});

  ASSERT_EQ(run.status, 0) << run.err;
  // Each, used below, also holds for an empty log, so this list of seven requests is what proves
  // that there was something to check.
  EXPECT_THAT(Commands(*devsim), ElementsAre(0, 16, 18, 19, 0, 16, 18));
  EXPECT_THAT(Received(*devsim), Each(Field(&LoggedDatagram::to, "127.0.0.1")));
}

TEST_F(CliSet, aFindingOfTheCheckSendsNothingUnlessForced) {
  StartDevsim(Devices(DeskNas()));

  const CliRun refused = RunCli({"set", kDesk, "--static", "--gateway", "10.0.0.1"});

  EXPECT_EQ(refused.status, 2);
  EXPECT_THAT(refused.err, HasSubstr("veltrane-cli: the settings check finds:\n  "));
  EXPECT_THAT(refused.err, EndsWith("veltrane-cli: nothing sent; --force sends the settings all the same\n"));
  EXPECT_THAT(refused.out, HasSubstr("  Default gateway: 127.0.0.1 → 10.0.0.1\n"));
  // Must come before the forced run, whose update lands in the same log.
  EXPECT_FALSE(Update(*devsim));

  const CliRun forced = RunCli({"set", kDesk, "--static", "--gateway", "10.0.0.1", "--force"});

  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_THAT(forced.err, HasSubstr("veltrane-cli: the settings check finds:\n  "));
  EXPECT_THAT(forced.out, EndsWith("The device now reports the new settings.\n"));
  const auto update = Update(*devsim);
  ASSERT_TRUE(update);
  EXPECT_EQ(std::string(update->begin() + 43, update->begin() + 51), "10.0.0.1");
}

struct DuplicateCase {
  const char* name;
  const char* device;  // how the command line names Desk-NAS
  friend void PrintTo(const DuplicateCase& c, std::ostream* os) { *os << c.name; }
};

class CliSetDuplicate : public CliTest, public ::testing::WithParamInterface<DuplicateCase> {};

// The conflict can only be seen by a run that goes on listening after Desk-NAS, the device it
// looks for, has answered. One that stopped at the first match would miss Rack-NAS, which is 700
// ms late, and send a duplicate address.
TEST_P(CliSetDuplicate, theAddressOfADeviceThatAnswersLaterIsRefusedAndNothingSent) {
  // Rack-NAS holds the address and answers the discovery well after Desk-NAS.
  StartDevsim(Devices(DeskNas() + "," + R"({"name": "Rack-NAS", "mac": "02:4e:56:00:20:02",
      "ip": "127.0.0.50", "protocol": "static", "mask": "255.0.0.0", "faults": {"0": {"delayMs": 700}}})"));

  const CliRun run = RunCli({"set", GetParam().device, "--static", "--ip", "127.0.0.50"});

  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_THAT(run.err, HasSubstr("The IP address 127.0.0.50 is already the address of another listed device."));
  EXPECT_THAT(run.err, EndsWith("veltrane-cli: nothing sent; --force sends the settings all the same\n"));
  EXPECT_FALSE(Update(*devsim));
  // One discovery and the two queries to a single device: the late one is known from its discovery
  // answer alone.
  EXPECT_THAT(Commands(*devsim), ElementsAre(0, 16, 18));
}

// Each way of naming the device must wait for the late answer. The second case writes the same MAC
// address with capitals and dashes.
INSTANTIATE_TEST_SUITE_P(Table, CliSetDuplicate,
                         ::testing::Values(DuplicateCase{"byMac", kDesk},
                                           DuplicateCase{"byMacInCapitals", "02-4E-56-00-20-01"},
                                           DuplicateCase{"byName", "Desk-NAS"}),
                         [](const auto& c) { return c.param.name; });

struct InterruptCase {
  const char* name;
  int signal;
  std::vector<std::string> args;
  const char* faults;        // Desk-NAS's: the answer it withholds
  // Tells how far the run has come, counting commands 0, 16, 18 and 19: 1 is the discovery, 2 a
  // first query without answer, 4 the update sent and unanswered.
  std::size_t requestsSeen;  // the signal goes once the simulator logged this many requests
  const char* line;          // the program's last line
  // 128 plus the signal's number: 130 for SIGINT (2), 143 for SIGTERM (15).
  int status;
  bool sent;
  friend void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }
};

class CliSetInterrupted : public CliTest, public ::testing::WithParamInterface<InterruptCase> {};

// Holds the run at a known point by withholding an answer, signals it there and compares its last
// line with what the simulator really received.
TEST_P(CliSetInterrupted, endsWithALineThatSaysWhetherTheUpdateWentOut) {
  const InterruptCase& c = GetParam();
  StartDevsim(Devices(DeskNas(c.faults)));
  // Started as a process rather than through RunCli, which would return only after the end and
  // leave no moment for the signal.
  CliProcess cli(c.args);
  // Waits for the log instead of sleeping, so the signal cannot come before the request that the
  // case is about. If this fails, the destructor of `cli` ends the program.
  ASSERT_EQ(devsim->WaitForLogLines(c.requestsSeen, std::chrono::seconds(10)).size(), c.requestsSeen);

  cli.Signal(c.signal);
  const CliRun run = cli.Wait();

  // Wait reports -1 for a program killed by a signal, so 130 or 143 here means that it handled the
  // signal and exited by itself.
  EXPECT_EQ(run.status, c.status);
  EXPECT_THAT(run.err, EndsWith(c.line));
  // Stopped before the log is read for the last time, so that the counts below are final.
  devsim->Stop();
  EXPECT_EQ(Update(*devsim).has_value(), c.sent);
  // No request follows the signal: neither an update that was still to come nor the queries that
  // would confirm one.
  EXPECT_EQ(Commands(*devsim).size(), c.requestsSeen);
}

const std::vector<std::string> kSetIp{"set", kDesk, "--static", "--ip", "127.0.0.41"};
// The update arrives and is logged, but the program is left waiting for its answer, so it cannot
// know whether the device took it.
constexpr const char* kNoUpdateAnswer = R"({"19": {"silent": true}})";
// The device is found but its first query stays unanswered, so the run never gets as far as the
// update.
constexpr const char* kNoDetails = R"({"16": {"silent": true}})";
constexpr const char* kNotSent =
    "veltrane-cli: interrupted before the update was sent: the device keeps its settings\n";
// Names the command that settles the question, with the device's MAC address filled in. A run with
// --target has its own text in the table, because the suggested command must carry the same
// target.
constexpr const char* kSent =
    "veltrane-cli: interrupted after the update was sent; whether the device took it shows in: "
    "veltrane-cli show 02:4e:56:00:20:01\n";

// The four-request cases end with the update sent, under both signals, and the shorter ones with
// it unsent. The discovery case withholds nothing: its signal goes as soon as the first request is
// logged.
INSTANTIATE_TEST_SUITE_P(
    Table, CliSetInterrupted,
    ::testing::Values(
        InterruptCase{"sigintAwaitingTheUpdatesAnswer", SIGINT, kSetIp, kNoUpdateAnswer, 4, kSent, 130, true},
        InterruptCase{"sigtermAwaitingTheUpdatesAnswer", SIGTERM, kSetIp, kNoUpdateAnswer, 4, kSent, 143, true},
        InterruptCase{"theCheckGoesTheSameRoute", SIGTERM,
                      {"set", kDesk, "--dhcp", "--target", "127.0.0.1"}, kNoUpdateAnswer, 4,
                      "veltrane-cli: interrupted after the update was sent; whether the device took it "
                      "shows in: veltrane-cli show 02:4e:56:00:20:01 --target 127.0.0.1\n", 143, true},
        InterruptCase{"sigintAwaitingTheDetails", SIGINT, kSetIp, kNoDetails, 2, kNotSent, 130, false},
        InterruptCase{"sigtermInTheDiscovery", SIGTERM, {"set", "Desk-NAS", "--dhcp"}, "{}", 1, kNotSent, 143, false}),
    [](const auto& c) { return c.param.name; });

}  // namespace
}  // namespace veltrane::e2e
