// SPDX-License-Identifier: MIT
// veltrane-cli's set over the fake socket layer: the endings the simulator cannot play.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include "cli/command_line.h"
#include "cli/run_command.h"
#include "tests/unit/cli_command_test.h"

namespace veltrane::cli {
namespace {

using namespace std::chrono_literals;
using fakes::Announcement;
using fakes::NetworkInfoReply;
using fakes::SetNetworkInfoReply;
using fakes::SystemInfoReply;
using ::testing::HasSubstr;
using ::testing::Not;

const MacAddress kDevice{0x02, 0x4e, 0x56, 0x00, 0x60, 0x01};
// Plays the device that already has the wanted address, and in one case is a target that nobody
// answers for.
const MacAddress kOther{0x02, 0x4e, 0x56, 0x00, 0x60, 0x02};

class CliSetTest : public CliCommandTest {
 protected:
  CliSetTest() {
    // The 0 in the reply to 19 accepts the update, but the reply to 18 goes on reporting 10.0.0.5.
    // Unless a test changes the script, the run therefore ends unconfirmed.
    scripted.Add({kDevice, Announcement(kDevice, "Shelf", "10.0.0.5"),
                  {{16, SystemInfoReply(kDevice, "1.00", "Shelf", "")},
                   {18, NetworkInfoReply(kDevice, 0, "10.0.0.5", "255.0.0.0", "10.0.0.1", "", "")},
                   {19, SetNetworkInfoReply(kDevice, 0)}}});
    invocation.command = Command::Set;
    // The address as text and in parsed form; both must name the scripted device.
    invocation.device = {"02:4e:56:00:60:01", kDevice};
    invocation.settings.addresses[0] = "10.0.0.6";
  }

  ExitStatus Set() { return Run(RunSet); }
};

TEST_F(CliSetTest, aDeviceThatTookTheUpdateButMissesTheRediscoveryIsNotConfirmed) {
  // Restarting with its new address, it misses the discovery that follows the update.
  const auto answer = sockets.onSend;
  sockets.onSend = [&](const fakes::FakeSocketLayer::Sent& request) {
    answer(request);
    if (request.bytes[0] == 19) scripted.devices()[0].announcement.clear();
  };

  EXPECT_EQ(Set(), ExitStatus::DevicesFailed);
  EXPECT_EQ(errors.str(),
            "veltrane-cli: the device took the update but did not answer the discovery after it, "
            "so its new settings are not confirmed\n");
  EXPECT_THAT(out.str(), HasSubstr("  IP address: 10.0.0.5 → 10.0.0.6\n"));
}

TEST_F(CliSetTest, silenceEndsTheUpdateWithTheToolsTimeOutAfterTwentySeconds) {
  // Without this entry the update is sent but never acknowledged, while the details queries before
  // it still succeed.
  scripted.devices()[0].replies.erase(19);

  EXPECT_EQ(Set(), ExitStatus::DevicesFailed);
  EXPECT_EQ(errors.str(), "veltrane-cli: Time out:Set network info!\n");
  EXPECT_GE(sockets.elapsed(), 20s);
}

// A device that took the update but answered it after the time-out: success, said as such.
TEST_F(CliSetTest, anUpdateAnsweredLateButInPlaceSucceedsSaidAsSuch) {
  scripted.devices()[0].replies.erase(19);
  TakeUpdates();

  EXPECT_EQ(Set(), ExitStatus::Success);
  EXPECT_EQ(errors.str(), "veltrane-cli: Time out:Set network info!\n");
  EXPECT_THAT(out.str(), HasSubstr("Applied, answered late: the device did not answer the update in time, but now "
                                   "reports the new settings.\n"));
}

// The request of each send, by its command.
std::vector<int> Commands(const fakes::FakeSocketLayer& sockets) {
  std::vector<int> commands;
  for (const auto& sent : sockets.sent()) commands.push_back(sent.bytes[0] | sent.bytes[1] << 8);
  return commands;
}

TEST_F(CliSetTest, theAddressOfADeviceThatAnswersAfterTheTargetIsStillADuplicate) {
  // The target answers at once; the device that has the address, late in the listening.
  scripted.Add({kOther, Announcement(kOther, "Rack", "10.0.0.6"), {}, 1900ms});

  // The duplicate is known only if the discovery goes on after the target has answered; stopping
  // there would let the update through.
  EXPECT_EQ(Set(), ExitStatus::BadCommandLine);
  EXPECT_THAT(errors.str(), HasSubstr("10.0.0.6 is already the address of another listed device"));
  EXPECT_THAT(Commands(sockets), Not(::testing::Contains(19)));
}

TEST_F(CliSetTest, theDetailsQueryWaitsForTheWholeListeningTime) {
  // A dry run still reads the details, which is all this test needs, and sends no update.
  invocation.settings.dryRun = true;

  EXPECT_EQ(Set(), ExitStatus::Success) << errors.str();
  // Stops the test before the second element is read. The first request is the discovery, the
  // second the system info query.
  ASSERT_GE(sockets.sent().size(), 2u);
  EXPECT_EQ(Commands(sockets)[1], 16);
  EXPECT_GE(sockets.sent()[1].at, invocation.listening);
}

TEST_F(CliSetTest, timeoutFromTheCommandLineIsTheListeningOfItsDiscovery) {
  const ParsedCommandLine parsed = ParseCommandLine(
      {"veltrane-cli", "set", "02:4e:56:00:60:01", "--static", "--ip", "10.0.0.6", "--dry-run", "--timeout", "0.5"});
  ASSERT_TRUE(std::holds_alternative<Invocation>(parsed))
      << (std::holds_alternative<Refusal>(parsed) ? std::get<Refusal>(parsed).reason : "");

  EXPECT_EQ(RunCommand(std::get<Invocation>(parsed), sockets, out, errors), ExitStatus::Success) << errors.str();
  // The discovery listens its half second whole, then the device is asked for its details.
  ASSERT_GE(sockets.sent().size(), 2u);
  EXPECT_EQ(Commands(sockets)[1], 16);
  EXPECT_EQ(sockets.sent()[1].at, 500ms);
}

// Declared ahead because the two types need each other: a case's arrange function takes the
// fixture, and the fixture takes the case as its parameter.
class CliSetJsonTest;

// One ending of set --format json: what the test changes, and what the object says.
struct JsonCase {
  const char* name;
  // Called after the fixture's constructor and before the command, so it can override the scripted
  // device and the settings.
  std::function<void(CliSetJsonTest&)> arrange;
  ExitStatus status;
  const char* outcome;
  // Checked twice: against the object's own "sent" and against the number of update requests
  // recorded.
  bool sent;
  std::vector<std::string> changes;  // "field old new" each
  std::string message;               // a part of it

  friend void PrintTo(const JsonCase& test, std::ostream* out) { *out << test.name; }
};

class CliSetJsonTest : public CliSetTest, public ::testing::WithParamInterface<JsonCase> {
 public:
  // The device reports the new address once it has had the update.
  void TakeTheUpdate() {
    const auto answer = sockets.onSend;
    sockets.onSend = [this, answer](const fakes::FakeSocketLayer::Sent& request) {
      if (request.bytes[0] == 19) {
        scripted.devices()[0].replies[18] =
            NetworkInfoReply(kDevice, 0, "10.0.0.6", "255.0.0.0", "10.0.0.1", "", "");
      }
      answer(request);
    };
  }
  using CliSetTest::invocation;
  using CliSetTest::scripted;
};

// toString gives an empty string for a missing key or a value of another type, so such a fault
// shows as a mismatch and not as a crash.
std::string Str(const QJsonValue& value) { return value.toString().toStdString(); }

TEST_P(CliSetJsonTest, printsOneObjectThatSaysHowTheRunEnded) {
  const JsonCase& test = GetParam();
  invocation.format = OutputFormat::Json;
  test.arrange(*this);

  EXPECT_EQ(Set(), test.status) << errors.str();

  QJsonParseError error;
  const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << out.str();
  // The first newline must also be the last character, so the object takes exactly one line.
  EXPECT_EQ(out.str().find('\n'), out.str().size() - 1) << "nothing but the object on a line: " << out.str();
  EXPECT_EQ(Str(report["outcome"]), test.outcome);
  EXPECT_EQ(report["sent"].toBool(), test.sent);
  const std::vector<int> commands = Commands(sockets);
  // Exactly one update when sent, so a repeated request would fail as well.
  EXPECT_EQ(std::count(commands.begin(), commands.end(), 19), test.sent ? 1 : 0);
  std::vector<std::string> changes;
  for (const QJsonValue change : report["changes"].toArray()) {
    changes.push_back(Str(change["field"]) + " " + Str(change["old"]) + " " + Str(change["new"]));
  }
  EXPECT_EQ(changes, test.changes);
  EXPECT_THAT(Str(report["message"]), HasSubstr(test.message));
  // Findings appear in the one ending where the check refused the settings, and must be empty in
  // the others.
  EXPECT_EQ(report["findings"].toArray().isEmpty(), std::string(test.outcome) != "refused_by_check");
  // When no device was found there is no name to report, so these two checks are skipped.
  if (std::string(test.outcome) != "not_found") {
    EXPECT_EQ(Str(report["mac"]), "02:4e:56:00:60:01");
    EXPECT_EQ(Str(report["name"]), "Shelf");
  }
}

// The change the fixture's default settings ask for, shared by the cases that do not alter them.
const std::vector<std::string> kNewIp{"ip 10.0.0.5 10.0.0.6"};

INSTANTIATE_TEST_SUITE_P(
    Endings, CliSetJsonTest,
    ::testing::Values(
        JsonCase{"unchanged", [](CliSetJsonTest& run) { run.invocation.settings.addresses[0] = "10.0.0.5"; },
                 ExitStatus::Success, "unchanged", false, {}, "nothing sent"},
        JsonCase{"dryRun", [](CliSetJsonTest& run) { run.invocation.settings.dryRun = true; },
                 ExitStatus::Success, "dry_run", false, kNewIp, "Dry run"},
        JsonCase{"refusedByCheck",
                 [](CliSetJsonTest& run) { run.scripted.Add({kOther, Announcement(kOther, "Rack", "10.0.0.6"), {}}); },
                 ExitStatus::BadCommandLine, "refused_by_check", false, kNewIp, "--force"},
        JsonCase{"confirmed", [](CliSetJsonTest& run) { run.TakeTheUpdate(); },
                 ExitStatus::Success, "confirmed", true, kNewIp, "now reports the new"},
        JsonCase{"unconfirmed", [](CliSetJsonTest&) {},
                 ExitStatus::DevicesFailed, "unconfirmed", true, kNewIp, "now reports IP address 10.0.0.5, not 10.0.0.6"},
        JsonCase{"protocolUnconfirmed",
                 [](CliSetJsonTest& run) {
                   run.invocation.settings.protocol = 1;
                   run.invocation.settings.addresses[0].reset();
                 },
                 ExitStatus::DevicesFailed, "unconfirmed", true, {"protocol static dhcp"},
                 "now reports protocol Static IP, not DHCP"},
        JsonCase{"refusedByDevice",
                 [](CliSetJsonTest& run) { run.scripted.devices()[0].replies[19] = SetNetworkInfoReply(kDevice, 1); },
                 ExitStatus::DevicesFailed, "refused_by_device", true, kNewIp, "Set network info failed!"},
        JsonCase{"timedOut", [](CliSetJsonTest& run) { run.scripted.devices()[0].replies.erase(19); },
                 ExitStatus::DevicesFailed, "timed_out", true, kNewIp, "Time out:Set network info!"},
        // Taken, and answered after the update's time-out.
        JsonCase{"answeredLate",
                 [](CliSetJsonTest& run) {
                   run.TakeTheUpdate();
                   run.scripted.devices()[0].replies.erase(19);
                 },
                 ExitStatus::Success, "answered_late", true, kNewIp, "Applied, answered late"},
        JsonCase{"notFound", [](CliSetJsonTest& run) { run.invocation.device = {"02:4e:56:00:60:02", kOther}; },
                 ExitStatus::DevicesFailed, "not_found", false, {},
                 "no device with the MAC address 02:4e:56:00:60:02"}),
    [](const auto& test) { return std::string(test.param.name); });

// The rediscovery after the update looks for the one device: it ends at its answer, not
// after another's that comes late, nor after the whole listening time.
TEST_F(CliSetTest, theRediscoveryAfterTheUpdateEndsWhenTheDeviceAnswered) {
  scripted.Add({kOther, Announcement(kOther, "Rack", "10.0.0.9"), {}, 1500ms});
  const auto answer = sockets.onSend;
  sockets.onSend = [&](const fakes::FakeSocketLayer::Sent& request) {
    if (request.bytes[0] == 19) {
      scripted.devices()[0].replies[18] = NetworkInfoReply(kDevice, 0, "10.0.0.6", "255.0.0.0", "10.0.0.1", "", "");
    }
    answer(request);
  };

  EXPECT_EQ(Set(), ExitStatus::Success) << errors.str();
  EXPECT_THAT(out.str(), HasSubstr("The device now reports the new settings."));
  // The first discovery's whole listening; the details query, the update, the rediscovery
  // and the details query again, each answered within 5 ms.
  EXPECT_EQ(sockets.elapsed(), invocation.listening + 30ms);
}

// The text counterpart of the "unchanged" case: text output still lists the address with equal old
// and new values, where the JSON object has no changes.
TEST_F(CliSetTest, aDeviceThatHasTheSettingsAlreadyIsSentNothing) {
  invocation.settings.addresses[0] = "10.0.0.5";

  EXPECT_EQ(Set(), ExitStatus::Success) << errors.str();
  EXPECT_THAT(Commands(sockets), Not(::testing::Contains(19)));
  EXPECT_THAT(out.str(), HasSubstr("IP address: 10.0.0.5 → 10.0.0.5\n"
                                   "The device has these settings already: nothing sent.\n"));
}

// The fields not given go back with exactly the bytes the device reported, those after a
// zero byte too; the address given goes in its slot, zero-padded.
TEST_F(CliSetTest, theUpdateCarriesTheGivenAddressAndTheDevicesOwnBytesForTheRest) {
  fakes::Bytes reported = NetworkInfoReply(kDevice, 0, "10.0.0.5", "255.0.0.0", "", "", "");
  const std::uint8_t gateway[15] = {'1', '0', '.', '0', '.', '0', '.', '1', 0, 'o', 'l', 'd', 0, 0, 0x7f};
  std::copy(std::begin(gateway), std::end(gateway), reported.begin() + 43);
  scripted.devices()[0].replies[18] = reported;

  Set();

  const auto update = std::find_if(sockets.sent().begin(), sockets.sent().end(),
                                   [](const auto& sent) { return sent.bytes[0] == 19; });
  ASSERT_NE(update, sockets.sent().end());
  ASSERT_EQ(update->bytes.size(), 88u);
  const fakes::Bytes ip(update->bytes.begin() + 13, update->bytes.begin() + 28);
  EXPECT_EQ(ip, (fakes::Bytes{'1', '0', '.', '0', '.', '0', '.', '6', 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(update->bytes[12], 0) << "static, as --static asks";
  EXPECT_EQ(fakes::Bytes(update->bytes.begin() + 43, update->bytes.begin() + 58),
            fakes::Bytes(std::begin(gateway), std::end(gateway)));
  EXPECT_EQ(fakes::Bytes(update->bytes.begin() + 28, update->bytes.begin() + 43),
            fakes::Bytes(reported.begin() + 28, reported.begin() + 43));
}

}  // namespace
}  // namespace veltrane::cli
