// SPDX-License-Identifier: MIT
// veltrane-cli's list over the fake socket layer: what the simulator cannot play, a
// workstation whose interface has a hostile name.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <tuple>
#include <utility>

#include "inventory/detail_field.h"
#include "inventory/display_text.h"
#include "tests/fakes/delimited_text.h"
#include "tests/unit/cli_command_test.h"

namespace veltrane::cli {
namespace {

using fakes::Announcement;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs RunList over scripted devices and reads back what it wrote to the two string streams.
// Awkward bytes enter by two ways: the interface name, set by one fixture, and the text fields of
// the details replies, overwritten in place by another. The fixture constructors prepare the
// command, a test then adds devices or options and runs it, and the output is parsed as CSV or
// JSON, or measured as a table, so that damage to its structure shows as well as raw bytes. The
// final test mixes answering and silent devices to check row order and exit status.
const MacAddress kDevice{0x02, 0x4e, 0x56, 0x00, 0x70, 0x01};
// An escape sequence that would turn the terminal red, and a byte that is not UTF-8.
constexpr char kHostileName[] = "\x1b[31meth\xff";
// What kHostileName has to become: the escape byte turns into U+FFFD, the byte 0xFF into U+00FF,
// its Latin-1 reading, and the printable "[31meth" between them stays.
constexpr char kShownName[] = "\uFFFD[31meth\u00FF";

// Whether the text is UTF-8 through and through: decoding it changes nothing.
bool IsUtf8(const std::string& text) {
  // fromUtf8 puts U+FFFD in place of bytes it cannot decode, so a lone 0xFF comes back as the
  // three bytes EF BF BD and the comparison fails. A U+FFFD that is already in the text survives
  // the round trip.
  return QString::fromUtf8(QByteArray::fromStdString(text)).toUtf8().toStdString() == text;
}

class CliListTest : public CliCommandTest {
 protected:
  CliListTest() {
    sockets.interfaces = {{.index = fakes::FakeSocketLayer::kDefaultInterface, .name = kHostileName,
                           .address = 0x0A000001, .netmask = 0xFF000000, .up = true, .loopback = false,
                           .broadcasts = true}};
    invocation.command = Command::List;
  }

  // The output streams belong to the fixture and are not cleared here, so a second call in one
  // test would append to the first one's text.
  ExitStatus List(OutputFormat format) {
    invocation.format = format;
    return Run(RunList);
  }
};

class CliListFormatTest : public CliListTest, public ::testing::WithParamInterface<OutputFormat> {};

TEST_P(CliListFormatTest, theInterfaceARowWasHeardOnIsNamedAsDeviceTextIs) {
  // The last member maps a command to its reply. It is empty here, and the plain list must still
  // succeed.
  scripted.Add({kDevice, Announcement(kDevice, "Shelf", "10.0.0.5"), {}});

  ASSERT_EQ(List(GetParam()), ExitStatus::Success) << errors.str();

  EXPECT_THAT(out.str(), HasSubstr(kShownName));
  EXPECT_THAT(out.str(), Not(HasSubstr("\x1b"))) << "nor escaped, as JSON would write it";
  EXPECT_THAT(out.str(), Not(HasSubstr("\\u001b")));
  EXPECT_TRUE(IsUtf8(out.str())) << out.str();
}

TEST_P(CliListFormatTest, theDiagnosisOfAnEmptyListNamesTheInterfaceAsDeviceTextIs) {
  // No device is scripted, so the discovery finds nothing. That still counts as success, and the
  // explanation goes to the error stream rather than into the formatted output.
  ASSERT_EQ(List(GetParam()), ExitStatus::Success) << errors.str();

  EXPECT_THAT(errors.str(), HasSubstr(std::string("No device answered on ") + kShownName + " within"));
  EXPECT_THAT(errors.str(), Not(HasSubstr("\x1b")));
  EXPECT_TRUE(IsUtf8(errors.str())) << errors.str();
}

// Supplies the test names for the formats given to Values below, so the two lists have to be kept
// in step.
constexpr std::array<std::pair<OutputFormat, const char*>, 4> kListFormats{{
    {OutputFormat::Table, "table"},
    {OutputFormat::Csv, "csv"},
    {OutputFormat::Json, "json"},
    {OutputFormat::OpenMetrics, "openmetrics"},
}};
INSTANTIATE_TEST_SUITE_P(Formats, CliListFormatTest,
                         ::testing::Values(OutputFormat::Table, OutputFormat::Csv, OutputFormat::Json,
                                           OutputFormat::OpenMetrics),
                         [](const auto& test) {
                           for (const auto& [format, name] : kListFormats) {
                             if (format == test.param) return std::string(name);
                           }
                           // Reached only by a format that is in Values but not in kListFormats.
                           // Two such formats would share this name, and googletest requires
                           // unique names within a suite.
                           return std::string("unnamed");
                         });

TEST_F(CliListTest, jsonWithAHostileInterfaceNameStaysDecodable) {
  scripted.Add({kDevice, Announcement(kDevice, "Shelf", "10.0.0.5"), {}});

  ASSERT_EQ(List(OutputFormat::Json), ExitStatus::Success) << errors.str();

  QJsonParseError error;
  // Qt's parser reports strings with invalid UTF-8 as an error, so NoError vouches for the
  // encoding as well as the syntax.
  const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << out.str();
  ASSERT_EQ(json.array().size(), 1);
  // Compares the decoded array as a whole: one interface, under its shown name and no other.
  EXPECT_EQ(json.array()[0].toObject()["interfaces"].toArray(), QJsonArray{QString::fromUtf8(kShownName)});
}

TEST_F(CliListTest, metricsGiveTheTimeTheDiscoveryListened) {
  // A fraction of a second, so that rounding to whole seconds would show: 1500 ms must be printed
  // as 1.5.
  invocation.listening = std::chrono::milliseconds(1500);
  scripted.Add({kDevice, Announcement(kDevice, "Shelf", "10.0.0.5"), {}});

  ASSERT_EQ(List(OutputFormat::OpenMetrics), ExitStatus::Success) << errors.str();

  // The leading newline ties the match to the start of a line, so a comment line that mentions the
  // metric cannot satisfy it.
  EXPECT_THAT(out.str(), HasSubstr("\nveltrane_devices 1\n"));
  EXPECT_THAT(out.str(), HasSubstr("\nveltrane_discovery_duration_seconds 1.5\n# EOF\n"));
}

using fakes::Bytes;
using fakes::NetworkInfoReply;
using fakes::SystemInfoReply;

// Where a device text of the two details replies lies: in which reply, at which offset, how
// wide; and its column among the detail columns.
struct ReplyField {
  // First half of the generated test name, so it must be unique and limited to characters
  // googletest accepts.
  const char* name;
  // 16 picks the system info reply; the fixture takes any other value as the network info reply.
  std::uint16_t command;
  // In bytes from the start of the whole reply, because the fixture adds it to reply.begin().
  std::size_t offset;
  // The fixture zeroes this many bytes before it writes the text, so a width too large would wipe
  // the neighbouring field.
  std::size_t width;
  std::size_t column;  // in kDetailColumns
};
// Several fields lie back to back, which helps to check an entry: description starts at 37 and is
// 64 wide, so date starts at 101; mask at 28 with width 15 puts gateway at 43. Detail columns that
// are not copied text, such as 3 with the protocol as a word, have no entry.
constexpr std::array<ReplyField, 9> kReplyFields{{
    {"firmware", 16, 16, 4, 0},
    {"description", 16, 37, 64, 1},
    {"tag", 16, 12, 4, 8},
    {"date", 16, 101, 8, 10},
    {"time", 16, 109, 6, 11},
    {"mask", 18, 28, 15, 4},
    {"gateway", 18, 43, 15, 5},
    {"dns1", 18, 58, 15, 6},
    {"dns2", 18, 73, 15, 7},
}};

// Device texts that must not reach a terminal, a spreadsheet or a parser raw, each short
// enough for the narrowest field.
struct HostileText {
  const char* name;
  // Read up to its terminating zero, so a text cannot contain a zero byte itself.
  const char* bytes;
};
// No text is longer than four bytes, the width of firmware and tag. Those of exactly four, such as
// "=1+2", fill these fields with no zero after them. The literal for the invisible text is split
// because the "a" would otherwise be read as another hex digit of the escape.
constexpr std::array<HostileText, 8> kHostileTexts{{
    {"escape", "\x1b[1m"},
    {"notUtf8", "\xff\xfe"},
    {"formula", "=1+2"},
    {"tabFirst", "\t=1"},
    {"lineBreak", "a\r\nb"},
    {"wide", "\xe7\x95\x8c"},           // one character two columns wide
    {"invisible", "\xe2\x80\x8b" "a"},  // a zero-width space first
    {"empty", ""},
}};

struct HostileCase {
  ReplyField field;
  HostileText text;
};

// Derives from CliCommandTest directly, so the interface keeps the fake's own name and the field
// under test is the only odd text.
class CliListDetailsHostileTest : public CliCommandTest, public ::testing::WithParamInterface<HostileCase> {
 protected:
  CliListDetailsHostileTest() {
    // Index 0 answers command 16 and index 1 command 18. Both start out with plain values, and one
    // field of one of them is then overwritten.
    Bytes replies[2] = {SystemInfoReply(kDevice, "1.00", "Shelf", "Rack"),
                        NetworkInfoReply(kDevice, 0, "10.0.0.5", "255.0.0.0", "10.0.0.1", "10.0.0.2", "")};
    const ReplyField& field = GetParam().field;
    Bytes& reply = replies[field.command == 16 ? 0 : 1];
    const std::string_view text = GetParam().text.bytes;
    std::fill_n(reply.begin() + static_cast<std::ptrdiff_t>(field.offset), field.width, 0);
    std::copy(text.begin(), text.end(), reply.begin() + static_cast<std::ptrdiff_t>(field.offset));
    scripted.Add({kDevice, Announcement(kDevice, "Shelf", "10.0.0.5"), {{16, replies[0]}, {18, replies[1]}}});
    invocation.command = Command::List;
    invocation.details = true;
  }

  std::string Listed(OutputFormat format) {
    invocation.format = format;
    out.str("");
    // EXPECT and not ASSERT, since googletest's fatal assertions return without a value and this
    // function returns a string.
    EXPECT_EQ(Run(RunList), ExitStatus::Success) << errors.str();
    const std::string text = out.str();
    // Line ends aside, no control character and nothing but UTF-8.
    std::string withoutLineEnds;
    // Both line-end characters are dropped wherever they stand, so a line break from a device text
    // passes here. The record count in the CSV test and the single-line check in the table test
    // catch that.
    std::copy_if(text.begin(), text.end(), std::back_inserter(withoutLineEnds),
                 [](char c) { return c != '\r' && c != '\n'; });
    // The cast matters where char is signed: bytes of multi-byte characters would be negative and
    // count as below 0x20.
    EXPECT_TRUE(std::none_of(withoutLineEnds.begin(), withoutLineEnds.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        << text;
    EXPECT_TRUE(IsUtf8(text)) << text;
    return text;
  }
};

TEST_P(CliListDetailsHostileTest, csvKeepsEveryColumnAndRunsNoFormula) {
  const auto records = fakes::ParseCsv(Listed(OutputFormat::Csv));
  ASSERT_TRUE(records) << out.str();
  ASSERT_THAT(*records, ::testing::SizeIs(2)) << out.str();
  ASSERT_THAT((*records)[1], ::testing::SizeIs(19)) << out.str();
  EXPECT_EQ((*records)[1].back(), "ok");
  const std::string& cell = (*records)[1][kDiscoveryColumns.size() + GetParam().field.column];
  EXPECT_TRUE(cell.empty() || std::string_view("=+-@\t\r").find(cell.front()) == std::string_view::npos) << cell;
}

TEST_P(CliListDetailsHostileTest, jsonParsesWithEveryKey) {
  const std::string text = Listed(OutputFormat::Json);
  QJsonParseError error;
  const QJsonArray devices = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error).array();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << text;
  ASSERT_EQ(devices.size(), 1);
  // The same number as the CSV columns: a key stays even when its device text is empty.
  EXPECT_EQ(devices[0].toObject().size(), 19);
  EXPECT_EQ(devices[0].toObject()["status"].toString(), "ok");
}

TEST_P(CliListDetailsHostileTest, tableColumnsAlignByDisplayWidth) {
  const std::string text = Listed(OutputFormat::Table);
  const std::size_t headerEnd = text.find('\n');
  const std::string header = text.substr(0, headerEnd);
  const std::size_t lineEnd = text.find('\n', headerEnd + 1);
  const std::string line = text.substr(headerEnd + 1, lineEnd - headerEnd - 1);
  ASSERT_EQ(text.substr(lineEnd + 1), "1 device\n") << text;
  ASSERT_TRUE(line.ends_with("ok")) << text;
  EXPECT_EQ(DisplayWidth(line.substr(0, line.size() - 2)), DisplayWidth(header.substr(0, header.find("Status"))))
      << text;
}

// Crosses the 9 fields with the 8 texts into 72 cases, and each test of the suite runs once for
// each of them.
std::vector<HostileCase> HostileCases() {
  std::vector<HostileCase> cases;
  for (const ReplyField& field : kReplyFields) {
    for (const HostileText& text : kHostileTexts) cases.push_back({field, text});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Fields, CliListDetailsHostileTest, ::testing::ValuesIn(HostileCases()),
                         [](const auto& test) {
                           return std::string(test.param.field.name) + "_" + test.param.text.name;
                         });

// A device that does not answer its details query keeps its row, in its place, between two
// that do; the query of the one after it still runs, and the command fails once every row is
// printed.
TEST_F(CliCommandTest, listDetailsKeepsTheRowOfADeviceThatDidNotAnswerInItsPlace) {
  const MacAddress silent{0x02, 0x4e, 0x56, 0x00, 0x70, 0x02};
  const MacAddress after{0x02, 0x4e, 0x56, 0x00, 0x70, 0x03};
  for (const auto& [mac, name, replies] :
       {std::tuple{kDevice, "Before", true}, std::tuple{silent, "Silent", false}, std::tuple{after, "After", true}}) {
    std::map<std::uint16_t, Bytes> answers;
    if (replies) {
      answers = {{16, SystemInfoReply(mac, "1.00", name, "")},
                 {18, NetworkInfoReply(mac, 1, "10.0.0.5", "", "", "", "")}};
    }
    scripted.Add({mac, Announcement(mac, name, "10.0.0.5"), answers});
  }
  invocation.command = Command::List;
  invocation.details = true;
  invocation.format = OutputFormat::Csv;

  EXPECT_EQ(Run(RunList), ExitStatus::DevicesFailed);

  const auto records = fakes::ParseCsv(out.str());
  ASSERT_TRUE(records) << out.str();
  ASSERT_THAT(*records, ::testing::SizeIs(4)) << out.str();
  const std::array<std::pair<const char*, const char*>, 3> expected{
      {{"Before", "ok"}, {"Silent", "no answer to its details query"}, {"After", "ok"}}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ((*records)[i + 1].front(), expected[i].first);
    EXPECT_EQ((*records)[i + 1].back(), expected[i].second);
  }
  EXPECT_EQ((*records)[3][kDiscoveryColumns.size() + 3], "dhcp");
  EXPECT_EQ(errors.str(),
            "veltrane-cli: Time out:get system info!\n"
            "veltrane-cli: 1 of the 3 devices listed did not answer their details query\n");
}

// Two devices answer with one MAC, each from its own address, and each answers every details
// request of that MAC, Gate at once and Yard later: each row takes the replies from its own
// device's address, whichever comes first. Two devices are expected and found.
TEST_F(CliCommandTest, listDetailsOfTwoDevicesOfOneMacTakesEachRowsOwnReplies) {
  for (const auto& [name, ip, address, delay] :
       {std::tuple{"Yard", "10.0.0.31", 0x0A00001Fu, 50}, std::tuple{"Gate", "10.0.0.32", 0x0A000020u, 1}}) {
    scripted.Add({kDevice, Announcement(kDevice, name, ip),
                  {{16, SystemInfoReply(kDevice, "1.00", name, std::string(name) + " camera")},
                   {18, NetworkInfoReply(kDevice, 0, ip, "255.0.0.0", "", "", "")}},
                  std::chrono::milliseconds(delay), {fakes::FakeSocketLayer::kDefaultInterface}, address});
  }
  invocation.command = Command::List;
  invocation.details = true;
  invocation.expect = 2;
  invocation.format = OutputFormat::Csv;

  EXPECT_EQ(Run(RunList), ExitStatus::Success) << errors.str();

  const auto records = fakes::ParseCsv(out.str());
  ASSERT_TRUE(records) << out.str();
  ASSERT_THAT(*records, ::testing::SizeIs(3)) << out.str();
  std::map<std::string, std::pair<std::string, std::string>> rows;  // by name: IP, description
  for (std::size_t i = 1; i < records->size(); ++i) {
    const auto& row = (*records)[i];
    rows[row[0]] = {row[1], row[kDiscoveryColumns.size() + 1]};
  }
  EXPECT_EQ(rows, (std::map<std::string, std::pair<std::string, std::string>>{
                      {"Gate", {"10.0.0.32", "Gate camera"}}, {"Yard", {"10.0.0.31", "Yard camera"}}}));
}

}  // namespace
}  // namespace veltrane::cli
