// SPDX-License-Identifier: MIT
// veltrane-cli show against the simulator: a device by its MAC address in any notation or by
// its name, every field of its two replies as a table or JSON, and what ends it otherwise.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "testing/cli_test_support.h"

namespace veltrane::e2e {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::Each;
using ::testing::Field;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// "Caption:   value" lines as caption -> value.
std::map<std::string, std::string> TableFields(const std::string& text) {
  // The lines go into a map, so a test compares captions and values but not their order, and a
  // caption printed twice keeps its last value.
  std::map<std::string, std::string> fields;
  for (const std::string& line : Lines(text)) {
    const std::size_t colon = line.find(':');
    const std::size_t value = line.find_first_not_of(' ', colon + 1);
    // A caption followed by nothing but blanks finds no value start and is kept with an empty
    // string, so an empty field still differs from a missing one.
    fields[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
  }
  return fields;
}

// Office-NAS of the sample devices, as tools/devsim/devices.json describes it.
const std::map<std::string, std::string> kOfficeNasTable{
    {"Name", "Office-NAS"},          {"Firmware Version", "3.12"},
    {"MAC address", kOfficeNas},     {"Description", "File server, second floor"},
    {"IP status", "Static ip"},      {"Protocol", "static"},
    {"Interfaces", "lo"},
    {"IP address", "127.0.0.20"},    {"Subnet mask", "255.0.0.0"},
    {"Default gateway", "127.0.0.1"}, {"Primary dns", "127.0.0.1"},
    {"Secondary dns", "127.0.0.2"},  {"Web address", "http://127.0.0.20:80"},
    {"Tag", "0101"},                 {"Flag", "0"},
    {"Date", "20240315"},            {"Time", "091500"},
    {"Time zone", "20"},
};

class CliShow : public CliTest {};

// One simulator serves all three runs and its log keeps growing, which is why the commands are
// checked once at the end as three groups of 0, 16, 18.
TEST_F(CliShow, macInAnyNotationFindsTheDeviceAndTheTableHoldsEveryField) {
  StartDevsim();
  // Lower case with colons, upper case with hyphens, upper case with colons: each must lead to the
  // same table, whose MAC is printed in the lower-case form of kOfficeNas.
  for (const char* mac : {"02:4e:56:00:10:01", "02-4E-56-00-10-01", "02:4E:56:00:10:01"}) {
    const CliRun run = RunCli({"show", mac});

    ASSERT_EQ(run.status, 0) << mac << ": " << run.err;
    EXPECT_THAT(run.err, IsEmpty());
    // Comparing whole maps fails on a missing caption and on an unexpected one, so a field added
    // to the table has to be added to kOfficeNasTable too.
    EXPECT_EQ(TableFields(run.out), kOfficeNasTable) << run.out;
  }
  // Each run: a discovery that ended at the device's answer, then its two requests.
  EXPECT_THAT(Commands(*devsim), ElementsAre(0, 16, 18, 0, 16, 18, 0, 16, 18));
}

TEST_F(CliShow, jsonIsOneObjectWithNumbersAsNumbersAndTheProtocolAsAWord) {
  StartDevsim();

  const CliRun run = RunCli({"show", kMediaServerBox, "--format", "json"});

  ASSERT_EQ(run.status, 0) << run.err;
  QJsonParseError error;
  // A text that does not parse gives an empty object here, so the parse error is asserted first
  // and the failure names the real cause.
  const QJsonObject device = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out;
  // QJsonObject comparison ignores the order of keys but not the types: flag must be the number 1,
  // while tag must stay the string "0102" with its leading zero. The order and the layout are left
  // to the comparison of the raw text below.
  const QJsonObject expected{
      {"name", "Media-Server-Box"}, {"firmware", "4.01"}, {"mac", kMediaServerBox},
      {"description", "Living room media store"}, {"ip_status", "DHCP"}, {"protocol", "dhcp"},
      {"ip", "127.0.0.57"}, {"mask", "255.0.0.0"}, {"gateway", "127.0.0.1"}, {"dns1", "127.0.0.1"},
      {"dns2", ""}, {"web_url", "https://127.0.0.57:443"}, {"tag", "0102"}, {"flag", 1},
      {"date", "20240316"}, {"time", "184233"}, {"time_zone", 20}, {"interfaces", QJsonArray{"lo"}}};
  EXPECT_EQ(device, expected) << run.out;
  // Keys in the order of list --details, four blanks of indentation, a line end after the brace.
  EXPECT_EQ(run.out,
            "{\n"
            "    \"name\": \"Media-Server-Box\",\n"
            "    \"ip\": \"127.0.0.57\",\n"
            "    \"mac\": \"02:4e:56:00:10:02\",\n"
            "    \"web_url\": \"https://127.0.0.57:443\",\n"
            "    \"interfaces\": [\"lo\"],\n"
            "    \"firmware\": \"4.01\",\n"
            "    \"description\": \"Living room media store\",\n"
            "    \"ip_status\": \"DHCP\",\n"
            "    \"protocol\": \"dhcp\",\n"
            "    \"mask\": \"255.0.0.0\",\n"
            "    \"gateway\": \"127.0.0.1\",\n"
            "    \"dns1\": \"127.0.0.1\",\n"
            "    \"dns2\": \"\",\n"
            "    \"tag\": \"0102\",\n"
            "    \"flag\": 1,\n"
            "    \"date\": \"20240316\",\n"
            "    \"time\": \"184233\",\n"
            "    \"time_zone\": 20\n"
            "}\n");
}

TEST_F(CliShow, aNameOfOneDeviceFindsIt) {
  StartDevsim();

  const CliRun run = RunCli({"show", "Studio-Archive", "--timeout", "0.5"});

  ASSERT_EQ(run.status, 0) << run.err;
  // operator[] gives an empty string for a caption that is absent, so a missing line fails the
  // comparison instead of throwing.
  EXPECT_EQ(TableFields(run.out)["MAC address"], kStudioArchive);
  EXPECT_EQ(TableFields(run.out)["Protocol"], "dhcp");
}

// Both namesakes can be listed only if the discovery goes on listening after the first match,
// unlike a search by MAC address, which ends at the device's answer.
TEST_F(CliShow, aNameTwoDevicesShareIsRefusedWithBothListedAndNothingAsked) {
  StartDevsim();

  const CliRun run = RunCli({"show", "Backup", "--timeout", "0.5"});

  // An ambiguous name ends with status 2, whereas a device that does not answer ends with status
  // 1.
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.out, IsEmpty());
  const std::vector<std::string> lines = Lines(run.err);
  // The lines are indexed below, so a wrong count has to stop the test here. Of the four, lines[1]
  // is left unchecked; the devices follow it in lines[2] and lines[3].
  ASSERT_THAT(lines, SizeIs(4)) << run.err;
  EXPECT_EQ(lines[0], "veltrane-cli: 2 devices are named \"Backup\"; name the one you mean by its MAC address:");
  EXPECT_THAT(lines[2], AllOf(HasSubstr("Backup"), HasSubstr("127.0.0.30"), HasSubstr(kBackupRackA)));
  EXPECT_THAT(lines[3], AllOf(HasSubstr("Backup"), HasSubstr("127.0.0.31"), HasSubstr(kBackupRackB)));
  // One discovery and neither 16 nor 18: no device was queried before the name was refused.
  EXPECT_THAT(Commands(*devsim), ElementsAre(0));
}

TEST_F(CliShow, aNameListedTwiceForADeviceThatAnsweredTwiceIsThatDevice) {
  // The key "0" in faults is the command whose answer is altered, so Echo answers the discovery
  // twice with the same MAC address. Counting answers by name alone would take it for two devices
  // and refuse it as it refuses "Backup".
  StartDevsim({R"({"devices": [{"name": "Echo", "mac": "02:4e:56:00:40:04", "firmware": "2.02",
                                "faults": {"0": {"twice": true}}}]})"});

  const CliRun run = RunCli({"show", "Echo", "--timeout", "0.5"});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(TableFields(run.out)["Firmware Version"], "2.02");
}

TEST_F(CliShow, noSuchDeviceFailsAfterTheListeningTime) {
  StartDevsim();
  struct Case { const char* device; const char* message; };
  // "Office" is the beginning of "Office-NAS", which does answer, so this case also shows that a
  // part of a name does not match. The 0.3 in both messages is the value given to --timeout.
  for (const Case c : {Case{"02:00:00:00:00:99", "veltrane-cli: no device with the MAC address 02:00:00:00:00:99 answered within 0.3 s\n"},
                       Case{"Office", "veltrane-cli: no device named \"Office\" answered within 0.3 s\n"}}) {
    const CliRun run = RunCli({"show", c.device, "--timeout", "0.3"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.message);
    EXPECT_THAT(run.out, IsEmpty());
  }
}

TEST_F(CliShow, aSilentDeviceTimesOutWithTheToolsMessage) {
  struct Case { const char* command; const char* message; };
  for (const Case c : {Case{"16", "Time out:get system info!"}, Case{"18", "Time out:get network info!"}}) {
    StartDevsim({std::string(R"({"devices": [{"name": "Quiet", "mac": "02:4e:56:00:40:01", "faults": {")") +
                 c.command + R"(": {"silent": true}}}]})"});

    const CliRun run = RunCli({"show", "02:4e:56:00:40:01"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "veltrane-cli: " + std::string(c.message) + "\n");
    EXPECT_THAT(run.out, IsEmpty());
    // The request that went unanswered is the last: the command ends there, with no
    // rediscovery of the list as the window's time-out makes.
    EXPECT_EQ(Commands(*devsim).back(), std::stoi(c.command));
  }
}

TEST_F(CliShow, targetSendsEveryRequestToThatAddress) {
  StartDevsim();

  const CliRun run = RunCli({"show", kOfficeNas, "--target", "127.0.0.1"});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(TableFields(run.out), kOfficeNasTable);
  const std::vector<LoggedDatagram> received = Received(*devsim);
  // Each would also hold for an empty list; the count makes sure that the discovery and both
  // device requests were really logged.
  EXPECT_THAT(received, SizeIs(3));
  EXPECT_THAT(received, Each(Field(&LoggedDatagram::to, "127.0.0.1")));
}

}  // namespace
}  // namespace veltrane::e2e
