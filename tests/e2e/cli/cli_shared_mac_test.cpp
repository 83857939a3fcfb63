// SPDX-License-Identifier: MIT
// veltrane-cli against two simulated devices answering with one MAC address, each from its
// own address, beside a third of its own: each listed with its own details, neither named by
// the MAC (nothing sent to it), no plan row for either, and the watch telling the clash.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "testing/cli_test_support.h"
#include "testing/plan_cameras.h"

namespace veltrane::e2e {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::SizeIs;

constexpr const char* kShared = "02:4e:56:00:60:01";
constexpr const char* kOwn = "02:4e:56:00:60:02";
// The second device's name carries an escape sequence, shown plain in every message.
constexpr const char* kGateShown = "\"Gate\xEF\xBF\xBD[2J\"";

// Two devices flashed alike, one MAC, their own addresses and details; a third apart.
const DevicesJson kDevices{std::string(R"({"devices": [
    {"name": "Yard", "mac": ")") + kShared + R"(", "ip": "127.0.0.31", "firmware": "1.01",
     "description": "Yard camera", "protocol": "static", "mask": "255.0.0.0",
     "gateway": "127.0.0.1", "dns1": "127.0.0.1"},
    {"name": "Gate\u001b[2J", "mac": ")" + kShared + R"(", "ip": "127.0.0.32", "firmware": "2.02",
     "description": "Gate camera", "protocol": "dhcp", "mask": "255.0.0.0",
     "gateway": "127.0.0.254", "dns1": "127.0.0.254"},
    {"name": "Door", "mac": ")" + kOwn + R"(", "ip": "127.0.0.33", "firmware": "3.03",
     "description": "Door camera", "protocol": "static", "mask": "255.0.0.0",
     "gateway": "127.0.0.1", "dns1": "127.0.0.1"}]})"};

class CliSharedMac : public CliTest {
 protected:
  CliSharedMac() { StartDevsim(kDevices); }

  // The clash as every message names it: both devices, by name, IP and interface.
  static void ExpectClashNamed(const std::string& err) {
    EXPECT_THAT(err, HasSubstr(std::string("2 devices answer with the MAC address ") + kShared + ": "));
    EXPECT_THAT(err, HasSubstr(R"("Yard" (IP "127.0.0.31", on "lo"))"));
    EXPECT_THAT(err, HasSubstr(std::string(kGateShown) + R"( (IP "127.0.0.32", on "lo"))"));
    EXPECT_THAT(err, Not(HasSubstr("\x1b"))) << "nothing raw reaches the terminal";
  }

  ScratchDir scratch;
};

TEST_F(CliSharedMac, listDetailsShowsEachDeviceWithItsOwnDetails) {
  const CliRun run = RunCli({"list", "--details", "--format", "json", "--expect", "3", "--timeout", "1"});

  EXPECT_EQ(run.status, 0) << run.err;
  const QJsonArray rows = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).array();
  std::map<std::string, std::vector<std::string>> byIp;
  for (const QJsonValue row : rows) {
    const QJsonObject device = row.toObject();
    byIp[device["ip"].toString().toStdString()] = {
        device["mac"].toString().toStdString(), device["firmware"].toString().toStdString(),
        device["description"].toString().toStdString(), device["protocol"].toString().toStdString(),
        device["gateway"].toString().toStdString()};
  }
  EXPECT_EQ(byIp, (std::map<std::string, std::vector<std::string>>{
                      {"127.0.0.31", {kShared, "1.01", "Yard camera", "static", "127.0.0.1"}},
                      {"127.0.0.32", {kShared, "2.02", "Gate camera", "dhcp", "127.0.0.254"}},
                      {"127.0.0.33", {kOwn, "3.03", "Door camera", "static", "127.0.0.1"}}}))
      << run.out;
}

struct NamingCase {
  const char* name;
  std::vector<std::string> args;
};

class CliSharedMacNamed : public CliSharedMac, public ::testing::WithParamInterface<NamingCase> {};

// Refused as a name several devices share is: exit 2, both named, and nothing but the
// discovery went out.
TEST_P(CliSharedMacNamed, isRefusedNamingBothDevicesAndNothingIsSent) {
  std::vector<std::string> args = GetParam().args;
  if (args.front() == "apply") {
    args.push_back(scratch.Write("plan.csv", std::string(kHeader) + "02:4e:56:00:60:03,Other,dhcp,,,,,\r\n" +
                                                 kShared + ",Yard,static,127.0.0.41,255.0.0.0,127.0.0.1,127.0.0.1,\r\n")
                       .string());
  }
  const CliRun run = RunCli(args);

  EXPECT_EQ(run.status, 2) << run.err;
  ExpectClashNamed(run.err);
  if (args.front() == "apply") {
    EXPECT_THAT(run.err, HasSubstr("plan.csv line 3: 2 devices"));
  }
  EXPECT_THAT(run.err, HasSubstr("nothing sent"));
  EXPECT_THAT(Commands(*devsim), Each(0)) << "only the discovery";
  EXPECT_THAT(Commands(*devsim), SizeIs(1));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliSharedMacNamed,
    ::testing::Values(NamingCase{"showByMac", {"show", kShared, "--timeout", "0.5"}},
                      NamingCase{"showByTheNameOfOneOfThem", {"show", "Yard", "--timeout", "0.5"}},
                      NamingCase{"webByMac", {"web", kShared}},
                      NamingCase{"setByMac", {"set", kShared, "--dhcp", "--timeout", "0.5"}},
                      NamingCase{"setByMacForced",
                                 {"set", kShared, "--static", "--ip", "127.0.0.41", "--force", "--timeout", "0.5"}},
                      NamingCase{"applyOfARowOfTheMac", {"apply", "--force", "--timeout", "0.5"}}),
    [](const ::testing::TestParamInfo<NamingCase>& param) { return std::string(param.param.name); });

TEST_F(CliSharedMac, planWritesNoRowForEitherAndSaysWhy) {
  const CliRun run = RunCli({"plan", "--timeout", "0.5"});

  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_THAT(CsvCells(run.out), ElementsAre(ElementsAre("mac", "name", "protocol", "ip", "mask", "gateway", "dns1", "dns2"),
                                             ElementsAre(kOwn, "Door", "static", "127.0.0.33", "255.0.0.0",
                                                         "127.0.0.1", "127.0.0.1", "")))
      << run.out;
  ExpectClashNamed(run.err);
  EXPECT_THAT(run.err, HasSubstr("no row for them"));
}

TEST_F(CliSharedMac, watchTellsTheClashOnceAndEachDeviceApart) {
  CliProcess cli({"watch", "--interval", "0.3", "--timeout", "0.2", "--format", "jsonl"});
  // Three whole rounds: the clash is told in the first and not again, and neither device
  // passes for the other as "changed".
  ASSERT_THAT(devsim->WaitForLogLines(4, std::chrono::seconds(20)), SizeIs(4));
  cli.Signal(SIGINT);
  const CliRun run = cli.Wait();

  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> events;
  QJsonArray clashing;
  for (const std::string& line : Lines(run.out)) {
    const QJsonObject event = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    events.push_back(event["event"].toString().toStdString() + " " + event["mac"].toString().toStdString() +
                     " " + event["ip"].toString().toStdString() + event["clash"].toString().toStdString());
    if (event["event"] == "mac-clash") clashing = event["devices"].toArray();
  }
  EXPECT_THAT(events, ElementsAre(std::string("appeared ") + kShared + " 127.0.0.31",
                                  std::string("appeared ") + kShared + " 127.0.0.32",
                                  std::string("appeared ") + kOwn + " 127.0.0.33",
                                  std::string("mac-clash ") + kShared + " begins"))
      << run.out;
  ASSERT_THAT(clashing, SizeIs(2));
  EXPECT_EQ(clashing[0].toObject()["ip"], "127.0.0.31");
  EXPECT_EQ(clashing[1].toObject()["ip"], "127.0.0.32");
}

}  // namespace
}  // namespace veltrane::e2e
