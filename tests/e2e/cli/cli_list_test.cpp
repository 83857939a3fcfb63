// SPDX-License-Identifier: MIT
// veltrane-cli list against the simulator: each format, the end as soon as the expected
// devices answered, and a discovery aimed at one address.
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
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

using fakes::ParseCsv;
using fakes::Record;

// A missing member reads as an empty text, the same as one that is present and empty; the test of
// the sample devices' JSON therefore checks the set of keys as well.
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
  ASSERT_THAT(lines, SizeIs(7));
  EXPECT_THAT(lines[0], ::testing::MatchesRegex("Name +IP address +MAC address +Web address +Interfaces *"));
  // The two Backup devices share a name, not an address: nothing is said of addresses.
  EXPECT_EQ(lines[6], "5 devices");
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

  // Two devices are configured and two expected, so the run need not wait out its listening time.
  const CliRun run = RunCli({"list", "--format", "csv", "--expect", "2"});

  ASSERT_EQ(run.status, 0) << run.err;
  const auto records = ParseCsv(run.out);
  ASSERT_TRUE(records) << run.out;
  ASSERT_THAT(*records, SizeIs(3));
  EXPECT_THAT((*records)[0], ElementsAre("name", "ip", "mac", "web_url", "interfaces"));
  // The name holds a comma and double quotes, so in RFC 4180 form its cell is written "Lab ""A"",
  // rack 1" and has to parse back to the text the device sent. The fifth cell, the interfaces, is
  // left out of the comparison and only counted below.
  EXPECT_THAT(Record((*records)[1].begin(), (*records)[1].begin() + 4),
              ElementsAre("Lab \"A\", rack 1", "127.0.0.61", "02:4e:56:00:30:01", "http://127.0.0.61:80"));
  EXPECT_THAT(Record((*records)[2].begin(), (*records)[2].begin() + 4),
              ElementsAre("Plain", "127.0.0.62", "02:4e:56:00:30:02", "https://127.0.0.62:8443"));
  // The header is counted too: a comma left unquoted in the name would split its cell and give
  // six.
  for (const Record& record : *records) EXPECT_THAT(record, SizeIs(5));
}

// Devices fresh from the factory on one address: the table says so under the rows, while CSV
// and JSON, read by programs, stay the rows alone.
TEST_F(CliList, theTableEndsWithTheCountAndTheAddressTheDevicesShare) {
  StartDevsim({R"({"devices": [
      {"name": "Cam", "mac": "02:4e:56:00:30:11", "ip": "127.0.0.90"},
      {"name": "Cam", "mac": "02:4e:56:00:30:12", "ip": "127.0.0.90"},
      {"name": "Cam", "mac": "02:4e:56:00:30:13", "ip": "127.0.0.90"}]})"});

  const CliRun table = RunCli({"list", "--expect", "3"});
  const CliRun csv = RunCli({"list", "--format", "csv", "--expect", "3"});
  const CliRun json = RunCli({"list", "--format", "json", "--expect", "3"});

  ASSERT_EQ(table.status, 0) << table.err;
  const std::vector<std::string> lines = Lines(table.out);
  ASSERT_THAT(lines, SizeIs(5)) << table.out;
  EXPECT_EQ(lines[4], "3 devices; all 3 report 127.0.0.90");
  const auto records = ParseCsv(csv.out);
  ASSERT_TRUE(records) << csv.out;
  EXPECT_THAT(*records, SizeIs(4)) << csv.out;
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).array().size(), 3) << json.out;
  EXPECT_THAT(json.out, ::testing::Not(::testing::HasSubstr("report"))) << json.out;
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
    // Qt returns the keys in alphabetical order, so this checks which members exist, not the order
    // they were printed in.
    EXPECT_EQ(device.keys(), (QStringList{"interfaces", "ip", "mac", "name", "web_url"}));
    // The same index serves both lists, so the array must also keep the order in which the devices
    // answered.
    EXPECT_THAT((Record{Str(device["name"]), Str(device["ip"]), Str(device["mac"]), Str(device["web_url"])}),
                ElementsAreArray(kSampleRows[static_cast<std::size_t>(i)]));
    EXPECT_TRUE(device["interfaces"].isArray());
  }
}

// Devices whose texts are empty, one field after another.
const char* const kDevicesWithEmptyTexts = R"({"devices": [
    {"name": "", "mac": "02:4e:56:00:30:06", "ip": "127.0.0.66"},
    {"name": "", "mac": "02:4e:56:00:30:07", "ip": ""},
    {"name": "No-Address", "mac": "02:4e:56:00:30:08", "ip": ""}]})";
// Their name, IP, MAC and web address, in the order the simulator answers.
const std::vector<Record> kRowsWithEmptyTexts{
    {"", "127.0.0.66", "02:4e:56:00:30:06", "http://127.0.0.66:80"},
    {"", "", "02:4e:56:00:30:07", ""},
    {"No-Address", "", "02:4e:56:00:30:08", ""},
};

// The three devices cover an empty name, an empty name and IP, and an empty IP alone. Without an
// IP there is no web address either: that cell is empty, not a URL lacking its host.
TEST_F(CliList, csvKeepsEveryColumnOfADeviceWithEmptyTexts) {
  StartDevsim({kDevicesWithEmptyTexts});

  const CliRun run = RunCli({"list", "--format", "csv", "--expect", "3"});

  ASSERT_EQ(run.status, 0) << run.err;
  const auto records = ParseCsv(run.out);
  ASSERT_TRUE(records) << run.out;
  ASSERT_THAT(*records, SizeIs(4)) << run.out;
  for (std::size_t row = 0; row < kRowsWithEmptyTexts.size(); ++row) {
    const Record& record = (*records)[row + 1];
    // This has to end the test on a short record, because the lines below take its first four
    // cells and then the fifth.
    ASSERT_THAT(record, SizeIs(5)) << run.out;
    EXPECT_EQ(Record(record.begin(), record.begin() + 4), kRowsWithEmptyTexts[row]) << run.out;
    // The interface comes from the receiving side, not from the device's texts, so it is filled
    // even for a device that sent neither name nor IP.
    EXPECT_THAT(record[4], Not(IsEmpty())) << "the interface it was heard on";
  }
}

TEST_F(CliList, jsonAndTheTableKeepEveryColumnOfADeviceWithEmptyTexts) {
  StartDevsim({kDevicesWithEmptyTexts});

  const CliRun json = RunCli({"list", "--format", "json", "--expect", "3"});
  const CliRun table = RunCli({"list", "--expect", "3"});

  ASSERT_EQ(json.status, 0) << json.err;
  const QJsonArray devices = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).array();
  ASSERT_EQ(devices.size(), 3) << json.out;
  for (qsizetype i = 0; i < devices.size(); ++i) {
    const QJsonObject device = devices[i].toObject();
    EXPECT_THAT((Record{Str(device["name"]), Str(device["ip"]), Str(device["mac"]), Str(device["web_url"])}),
                ElementsAreArray(kRowsWithEmptyTexts[static_cast<std::size_t>(i)]));
  }
  ASSERT_EQ(table.status, 0) << table.err;
  const std::vector<std::string> lines = Lines(table.out);
  ASSERT_THAT(lines, SizeIs(5)) << table.out;
  EXPECT_EQ(lines[4], "3 devices") << "two without an address share none";
  const std::vector<std::size_t> columns{0, lines[0].find("IP address"), lines[0].find("MAC address"),
                                         lines[0].find("Web address")};
  for (std::size_t row = 0; row < kRowsWithEmptyTexts.size(); ++row) {
    for (std::size_t column = 0; column < columns.size(); ++column) {
      const std::string& cell = kRowsWithEmptyTexts[row][column];
      EXPECT_EQ(lines[row + 1].substr(columns[column], cell.size()), cell) << lines[row + 1];
    }
  }
}

TEST_F(CliList, csvCellsThatWouldRunAsAFormulaAreTextAndJsonKeepsThemExact) {
  // The delimiter j is needed: the first name ends in a parenthesis followed by a quote, which
  // would close a plain raw string there.
  StartDevsim({R"j({"devices": [
      {"name": "=HYPERLINK(1)", "mac": "02:4e:56:00:30:09", "ip": "127.0.0.69"},
      {"name": "-1+1", "mac": "02:4e:56:00:30:0a", "ip": "127.0.0.70"}]})j"});

  const CliRun csv = RunCli({"list", "--format", "csv", "--expect", "2"});
  const CliRun json = RunCli({"list", "--format", "json", "--expect", "2"});

  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto records = ParseCsv(csv.out);
  ASSERT_TRUE(records) << csv.out;
  ASSERT_THAT(*records, SizeIs(3));
  // The apostrophe goes in front of a leading equals sign and a leading minus alike, and the rest
  // of the name is unchanged. It belongs to the CSV format only: the JSON names below come without
  // it.
  EXPECT_EQ((*records)[1][0], "'=HYPERLINK(1)");
  EXPECT_EQ((*records)[2][0], "'-1+1");
  ASSERT_EQ(json.status, 0) << json.err;
  const QJsonArray devices = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).array();
  ASSERT_EQ(devices.size(), 2) << json.out;
  EXPECT_EQ(Str(devices[0].toObject()["name"]), "=HYPERLINK(1)");
  EXPECT_EQ(Str(devices[1].toObject()["name"]), "-1+1");
}

TEST_F(CliList, deviceTextReachesTheTerminalPlain) {
  // A bell and an escape sequence that would turn the terminal red.
  StartDevsim({R"({"devices": [
      {"name": "Bell\u0007\u001b[31mRed", "mac": "02:4e:56:00:30:03", "ip": "127.0.0.63"}]})"});

  const CliRun run = RunCli({"list", "--expect", "1"});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, Not(HasSubstr("\x07")));
  EXPECT_THAT(run.out, Not(HasSubstr("\x1b")));
  // Each control character is replaced by one U+FFFD, so the bell and the escape give two. The
  // rest of the sequence, [31m, is printable and stays; without its escape it no longer colours
  // anything.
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
  // Five sample devices are there to answer, but the list stops at the second, so the order of
  // arrival decides which ones are in it.
  ASSERT_THAT(*records, SizeIs(3)) << "the header and the first two devices";
  EXPECT_EQ((*records)[1][0], "Office-NAS");
  EXPECT_EQ((*records)[2][0], "Media-Server-Box");
}

// Echo sends its reply twice and Later waits 300 ms. If rows were counted, Echo's two would meet
// --expect 2 and the run would end before Later was heard. Counting devices, it goes on to the
// third row, well within the 10 seconds.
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

  // Nine can never be reached with five devices, so the run listens for its full half second
  // before it gives up.
  const CliRun run = RunCli({"list", "--format", "csv", "--expect", "9", "--timeout", "0.5"});

  EXPECT_EQ(run.status, 1);
  // The whole error stream is compared, so the hint about the firewall, meant for when nobody
  // answers, must not appear here.
  EXPECT_EQ(run.err, "veltrane-cli: 5 of the 9 devices expected answered\n");
  const auto records = ParseCsv(run.out);
  ASSERT_TRUE(records);
  // The shortfall shows in the exit status alone; the header and all five devices are still
  // printed.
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
            "Replies come from UDP port 1638; a firewall must let them in and the reverse-path filter must "
            "not drop them (see TROUBLESHOOTING in man veltrane).\n");
}

TEST_F(CliList, targetSendsTheDiscoveryToThatAddressAlone) {
  StartDevsim();

  const CliRun run = RunCli({"list", "--target", "127.0.0.1", "--expect", "5"});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(Lines(run.out), SizeIs(7));
  const std::vector<LoggedDatagram> received = Received(*devsim);
  ASSERT_THAT(received, SizeIs(1));
  EXPECT_EQ(received[0].to, "127.0.0.1");
  EXPECT_EQ(received[0].bytes, std::vector<std::uint8_t>(12, 0));
}

}  // namespace
}  // namespace veltrane::e2e
