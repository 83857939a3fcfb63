// SPDX-License-Identifier: MIT
// veltrane-cli list against the simulator: each format, the end as soon as the expected
// devices answered, and a discovery aimed at one address.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/e2e/cli/cli_test_support.h"

namespace veltrane::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

using Record = std::vector<std::string>;

// RFC 4180, written here from the RFC: records end in CRLF, a field in double quotes may hold
// commas, CRLF and doubled quotes. Nothing for text that breaks those rules.
std::optional<std::vector<Record>> ParseCsv(const std::string& text) {
  std::vector<Record> records;
  Record record;
  std::string field;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      for (++i;; ++i) {
        if (i >= text.size()) return std::nullopt;
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else if (text[i] == '"') {
          ++i;
          break;
        } else {
          field += text[i];
        }
      }
    }
    while (i < text.size() && text[i] != ',' && text[i] != '\r') {
      if (text[i] == '"' || text[i] == '\n') return std::nullopt;
      field += text[i++];
    }
    record.push_back(std::move(field));
    field.clear();
    if (i < text.size() && text[i] == ',') {
      ++i;
      continue;
    }
    if (text.compare(i, 2, "\r\n") != 0) return std::nullopt;
    i += 2;
    records.push_back(std::move(record));
    record.clear();
  }
  return records;
}

std::string Str(const QJsonValue& value) { return value.toString().toStdString(); }

// The sample devices in the order the simulator answers: name, IP, MAC, web address.
const std::vector<Record> kSampleRows{
    {"Office-NAS", "127.0.0.20", kOfficeNas, "http://127.0.0.20:80"},
    {"Media-Server-Box", "127.0.0.57", kMediaServerBox, "https://127.0.0.57:443"},
    {"Backup", "127.0.0.30", kBackupRackA, "http://127.0.0.30:8080"},
    {"Backup", "127.0.0.31", kBackupRackB, "http://127.0.0.31:80"},
    {"Studio-Archive", "127.0.0.8", kStudioArchive, "https://127.0.0.8:5001"},
};

class CliList : public CliTest {};

TEST_F(CliList, tableListsEveryDeviceInOrderOfArrivalAfterTheWholeListeningTime) {
  StartDevsim();

  const CliRun run = RunCli({"list"});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, IsEmpty());
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_THAT(lines, SizeIs(6));
  EXPECT_THAT(lines[0], ::testing::MatchesRegex("Name +IP address +MAC address +Web address +Interfaces *"));
  // Columns line up: each starts where the header's caption starts.
  const std::vector<std::size_t> columns{0, lines[0].find("IP address"), lines[0].find("MAC address"),
                                         lines[0].find("Web address")};
  for (std::size_t row = 0; row < kSampleRows.size(); ++row) {
    for (std::size_t column = 0; column < columns.size(); ++column) {
      EXPECT_EQ(lines[row + 1].substr(columns[column], kSampleRows[row][column].size()),
                kSampleRows[row][column])
          << lines[row + 1];
    }
  }
  EXPECT_THAT(Commands(*devsim), ElementsAre(0)) << "one discovery, nothing else";
}

TEST_F(CliList, csvIsRfc4180UnderTheHeaderOfTheSavedList) {
  StartDevsim({R"({"devices": [
      {"name": "Lab \"A\", rack 1", "mac": "02:4e:56:00:30:01", "ip": "127.0.0.61"},
      {"name": "Plain", "mac": "02:4e:56:00:30:02", "form": 2, "ip": "127.0.0.62",
       "webPort": 8443, "webScheme": "https"}]})"});

  const CliRun run = RunCli({"list", "--format", "csv", "--expect", "2"});

  ASSERT_EQ(run.status, 0) << run.err;
  const auto records = ParseCsv(run.out);
  ASSERT_TRUE(records) << run.out;
  ASSERT_THAT(*records, SizeIs(3));
  EXPECT_THAT((*records)[0], ElementsAre("name", "ip", "mac", "web_url", "interfaces"));
  EXPECT_THAT(Record((*records)[1].begin(), (*records)[1].begin() + 4),
              ElementsAre("Lab \"A\", rack 1", "127.0.0.61", "02:4e:56:00:30:01", "http://127.0.0.61:80"));
  EXPECT_THAT(Record((*records)[2].begin(), (*records)[2].begin() + 4),
              ElementsAre("Plain", "127.0.0.62", "02:4e:56:00:30:02", "https://127.0.0.62:8443"));
  for (const Record& record : *records) EXPECT_THAT(record, SizeIs(5));
}

TEST_F(CliList, jsonIsAnArrayOfOneObjectPerDevice) {
  StartDevsim();

  const CliRun run = RunCli({"list", "--format", "json", "--expect", "5"});

  ASSERT_EQ(run.status, 0) << run.err;
  QJsonParseError error;
  const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << run.out;
  ASSERT_TRUE(json.isArray());
  const QJsonArray devices = json.array();
  ASSERT_EQ(devices.size(), 5);
  for (qsizetype i = 0; i < devices.size(); ++i) {
    const QJsonObject device = devices[i].toObject();
    EXPECT_EQ(device.keys(), (QStringList{"interfaces", "ip", "mac", "name", "webUrl"}));
    EXPECT_THAT((Record{Str(device["name"]), Str(device["ip"]), Str(device["mac"]), Str(device["webUrl"])}),
                ElementsAreArray(kSampleRows[static_cast<std::size_t>(i)]));
    EXPECT_TRUE(device["interfaces"].isArray());
  }
}

TEST_F(CliList, deviceTextReachesTheTerminalPlain) {
  // A bell and an escape sequence that would turn the terminal red.
  StartDevsim({R"({"devices": [
      {"name": "Bell\u0007\u001b[31mRed", "mac": "02:4e:56:00:30:03", "ip": "127.0.0.63"}]})"});

  const CliRun run = RunCli({"list", "--expect", "1"});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, Not(HasSubstr("\x07")));
  EXPECT_THAT(run.out, Not(HasSubstr("\x1b")));
  EXPECT_THAT(run.out, HasSubstr("Bell\uFFFD\uFFFD[31mRed"));
}

TEST_F(CliList, expectEndsAsSoonAsThatManyDevicesAnswered) {
  StartDevsim();

  // Were it to listen for its whole minute, the run would hit its time limit.
  const CliRun run = RunCli({"list", "--format", "csv", "--expect", "2", "--timeout", "60"},
                            {.timeLimit = std::chrono::seconds(20), .environment = {}});

  ASSERT_EQ(run.status, 0) << run.err;
  const auto records = ParseCsv(run.out);
  ASSERT_TRUE(records);
  ASSERT_THAT(*records, SizeIs(3)) << "the header and the first two devices";
  EXPECT_EQ((*records)[1][0], "Office-NAS");
  EXPECT_EQ((*records)[2][0], "Media-Server-Box");
}

TEST_F(CliList, aDeviceThatAnswersTwiceIsListedTwiceButCountsOnce) {
  StartDevsim({R"({"devices": [
      {"name": "Echo", "mac": "02:4e:56:00:30:04", "ip": "127.0.0.64", "faults": {"0": {"twice": true}}},
      {"name": "Later", "mac": "02:4e:56:00:30:05", "ip": "127.0.0.65", "faults": {"0": {"delayMs": 300}}}]})"});

  const CliRun run = RunCli({"list", "--format", "csv", "--expect", "2", "--timeout", "10"});

  ASSERT_EQ(run.status, 0) << run.err;
  const auto records = ParseCsv(run.out);
  ASSERT_TRUE(records);
  ASSERT_THAT(*records, SizeIs(4)) << run.out;
  EXPECT_EQ((*records)[1][0], "Echo");
  EXPECT_EQ((*records)[2][0], "Echo");
  EXPECT_EQ((*records)[3][0], "Later") << "two rows of one device are not two devices";
}

TEST_F(CliList, fewerDevicesThanExpectedAreListedAndTheRunFails) {
  StartDevsim();

  const CliRun run = RunCli({"list", "--format", "csv", "--expect", "9", "--timeout", "0.5"});

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "veltrane-cli: 5 of the 9 devices expected answered\n");
  const auto records = ParseCsv(run.out);
  ASSERT_TRUE(records);
  EXPECT_THAT(*records, SizeIs(6));
}

TEST_F(CliList, noDeviceIsAnEmptyListNoFailureAndTheWindowsDiagnosis) {
  StartDevsim({R"({"devices": []})"});

  const CliRun run = RunCli({"list", "--format", "json", "--timeout", "0.2"});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).array().size(), 0);
  EXPECT_THAT(Commands(*devsim), ElementsAre(0));
  EXPECT_EQ(run.err,
            "No device answered on lo within 0.2 seconds.\n"
            "Replies come from UDP port 1638; a firewall must let them in (see TROUBLESHOOTING in man veltrane).\n");
}

TEST_F(CliList, targetSendsTheDiscoveryToThatAddressAlone) {
  StartDevsim();

  const CliRun run = RunCli({"list", "--target", "127.0.0.1", "--expect", "5"});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(Lines(run.out), SizeIs(6));
  const std::vector<LoggedDatagram> received = Received(*devsim);
  ASSERT_THAT(received, SizeIs(1));
  EXPECT_EQ(received[0].to, "127.0.0.1");
  EXPECT_EQ(received[0].bytes, std::vector<std::uint8_t>(12, 0));
}

}  // namespace
}  // namespace veltrane::e2e
