// SPDX-License-Identifier: MIT
// veltrane-cli list --details against the simulator: every field of every device's two
// replies in CSV, JSON and the table, and a device that keeps a reply to itself keeping its
// row, in its place, with its discovery fields and a status that says so.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/cli_test_support.h"
#include "tests/fakes/delimited_text.h"

namespace veltrane::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using fakes::ParseCsv;
using fakes::Record;

// CSV and the table use this column order. The JSON test sorts the same names and wants exactly
// these keys in each object, so adding or renaming a column here changes what both formats must
// produce.
const Record kHeader{"name", "ip",  "mac",   "web_url", "interfaces", "firmware", "description",
                     "ip_status", "protocol", "mask", "gateway", "dns1", "dns2", "tag",
                     "flag", "date", "time", "time_zone", "status"};

// Three devices; the middle one is told to keep one of its replies to itself.
std::string ThreeDevices(const std::string& withheldCommand) {
  // `withheldCommand` becomes the key of the middle device's fault: 16 gives "faults": {"16":
  // {"silent": true}}. First sets nearly every field and Third leaves most out, so the rows
  // expected below also pin what an omitted field turns into, such as the tag 0101 of First.
  return R"({"devices": [
      {"name": "First", "mac": "02:4e:56:00:50:01", "ip": "127.0.0.71", "firmware": "1.01",
       "description": "=cmd|' /C calc'!A0", "protocol": "static", "mask": "255.0.0.0",
       "gateway": "127.0.0.1", "dns1": "127.0.0.1", "flag": 3, "date": "20261218", "time": "101010",
       "timeZone": 31},
      {"name": "Silent", "mac": "02:4e:56:00:50:02", "ip": "127.0.0.72", "firmware": "2.02",
       "faults": {")" + withheldCommand + R"(": {"silent": true}}},
      {"name": "Third", "mac": "02:4e:56:00:50:03", "ip": "127.0.0.73", "form": 2, "protocol": "dhcp",
       "webPort": 8443, "webScheme": "https", "tag": "0102"}]})";
}

struct WithheldCase {
  const char* name;
  const char* command;
  const char* message;
  std::vector<int> commands;  // what the simulator received, in order
};

class CliListDetailsWithheld : public CliTest, public ::testing::WithParamInterface<WithheldCase> {};

// A silent device costs the run its exit status but no rows: the header and three devices still
// make four records, in the order of discovery.
TEST_P(CliListDetailsWithheld, csvKeepsTheSilentDeviceInItsPlaceAndExitsOneAfterEveryRow) {
  StartDevsim({ThreeDevices(GetParam().command)});

  const CliRun run = RunCli({"list", "--details", "--format", "csv", "--expect", "3"});

  EXPECT_EQ(run.status, 1) << run.err;
  const auto records = ParseCsv(run.out);
  ASSERT_TRUE(records) << run.out;
  ASSERT_THAT(*records, SizeIs(4)) << run.out;
  EXPECT_EQ((*records)[0], kHeader);
  // The description starts with an equals sign, so its CSV cell gains a leading apostrophe, which
  // makes a spreadsheet take it as text.
  EXPECT_EQ((*records)[1],
            (Record{"First", "127.0.0.71", "02:4e:56:00:50:01", "http://127.0.0.71:80", "lo", "1.01",
                    "'=cmd|' /C calc'!A0", "Static ip", "static", "255.0.0.0", "127.0.0.1", "127.0.0.1", "",
                    "0101", "3", "20261218", "101010", "31", "ok"}));
  // The same row is expected whichever reply is withheld. With 18 silent the device has already
  // answered 16, firmware 2.02 included, yet that cell stays empty: the details are shown whole or
  // not at all.
  EXPECT_EQ((*records)[2], (Record{"Silent", "127.0.0.72", "02:4e:56:00:50:02", "http://127.0.0.72:80", "lo", "",
                                   "", "", "", "", "", "", "", "", "", "", "", "", "no answer to its details query"}));
  // Of the fields Third leaves out, the texts come out empty and the numbers, flag and time zone,
  // as 0.
  EXPECT_EQ((*records)[3],
            (Record{"Third", "127.0.0.73", "02:4e:56:00:50:03", "https://127.0.0.73:8443", "lo", "", "", "DHCP",
                    "dhcp", "", "", "", "", "0102", "0", "", "", "0", "ok"}));
  EXPECT_THAT(run.err, HasSubstr(GetParam().message));
  EXPECT_THAT(run.err, HasSubstr("veltrane-cli: 1 of the 3 devices listed did not answer their details query\n"));
  // The silent device's query does not rediscover the list, as the window's would: the rows
  // found first are the ones printed, and the device after it is asked at once.
  EXPECT_EQ(Commands(*devsim), GetParam().commands);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, CliListDetailsWithheld,
    ::testing::Values(WithheldCase{"systemInformation", "16", "Time out:get system info!",
                                   {0, 16, 18, 16, 16, 18}},
                      WithheldCase{"networkInformation", "18", "Time out:get network info!",
                                   {0, 16, 18, 16, 18, 16, 18}}),
    [](const auto& test) { return std::string(test.param.name); });

// A member that is missing or not a string gives an empty text, since QJsonValue::toString
// converts no numbers.
std::string Str(const QJsonValue& value) { return value.toString().toStdString(); }

class CliListDetails : public CliTest {};

TEST_F(CliListDetails, jsonHoldsEveryFieldOfEverySampleDeviceTyped) {
  StartDevsim();

  const CliRun run = RunCli({"list", "--details", "--format", "json", "--expect", "5"});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, IsEmpty());
  QJsonParseError error;
  const QJsonArray devices = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error).array();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out;
  ASSERT_EQ(devices.size(), 5) << run.out;
  QStringList keys;
  for (const std::string& key : kHeader) keys.push_back(QString::fromStdString(key));
  // QJsonObject::keys returns its keys sorted, so the expected names must be sorted too.
  keys.sort();
  for (const QJsonValue& device : devices) {
    EXPECT_EQ(device.toObject().keys(), keys);
    EXPECT_EQ(Str(device["status"]), "ok");
  }
  const QJsonObject media = devices[1].toObject();
  // The comparison covers type as well as value: flag and time_zone must be JSON numbers, while
  // date and time stay strings. The parsed object does not keep the order of its members, which is
  // why the raw output is searched afterwards.
  const QJsonObject expected{
      {"name", "Media-Server-Box"}, {"ip", "127.0.0.57"}, {"mac", kMediaServerBox},
      {"web_url", "https://127.0.0.57:443"}, {"interfaces", QJsonArray{"lo"}}, {"firmware", "4.01"},
      {"description", "Living room media store"}, {"ip_status", "DHCP"}, {"protocol", "dhcp"},
      {"mask", "255.0.0.0"}, {"gateway", "127.0.0.1"}, {"dns1", "127.0.0.1"}, {"dns2", ""},
      {"tag", "0102"}, {"flag", 1}, {"date", "20240316"}, {"time", "184233"}, {"time_zone", 20},
      {"status", "ok"}};
  EXPECT_EQ(media, expected) << run.out;
  // The members in the columns' order.
  EXPECT_THAT(run.out, HasSubstr("{\"name\": \"Media-Server-Box\", \"ip\": \"127.0.0.57\", "));
  EXPECT_THAT(run.out, HasSubstr("\"time\": \"184233\", \"time_zone\": 20, \"status\": \"ok\"}"));
  // One discovery, then both queries for one device after another: 1 + 5 * 2 = 11 requests.
  EXPECT_THAT(Commands(*devsim), ElementsAre(0, 16, 18, 16, 18, 16, 18, 16, 18, 16, 18));
}

TEST_F(CliListDetails, theTableHasEveryColumnUnderItsCaptionAndTheSilentDeviceSaysSo) {
  StartDevsim({ThreeDevices("16")});

  const CliRun run = RunCli({"list", "--details", "--expect", "3"});

  EXPECT_EQ(run.status, 1) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_THAT(lines, SizeIs(5)) << run.out;
  EXPECT_EQ(lines[4], "3 devices") << "the silent one counted";
  EXPECT_THAT(lines[0], ::testing::MatchesRegex("Name +IP address +MAC address +Web address +Interfaces +"
                                                "Firmware Version +Description +IP status +Protocol +"
                                                "Subnet mask +Default gateway +Primary dns +Secondary dns +"
                                                "Tag +Flag +Date +Time +Time zone +Status"));
  const std::size_t status = lines[0].find("Status");
  const std::size_t firmware = lines[0].find("Firmware Version");
  EXPECT_EQ(lines[1].substr(status), "ok");
  EXPECT_EQ(lines[2].substr(status), "no answer to its details query");
  EXPECT_EQ(lines[3].substr(status), "ok");
  EXPECT_EQ(lines[1].substr(firmware, 5), "1.01 ");
  EXPECT_EQ(lines[2].substr(0, 7), "Silent ");
  EXPECT_EQ(lines[2].find_first_not_of(' ', firmware), status) << "its detail cells are empty";
}

}  // namespace
}  // namespace veltrane::e2e
