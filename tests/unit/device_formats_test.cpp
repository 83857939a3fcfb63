// SPDX-License-Identifier: MIT
#include "inventory/device_formats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "inventory/display_text.h"
#include "tests/fakes/delimited_text.h"

namespace veltrane {
namespace {

// Feeds device rows written by hand to the CSV, JSON, table and tab-separated writers and checks
// the text they produce. Fixed rows are compared with whole expected texts. The parameterized
// suites vary one row and then parse the output back, look for each cell under its caption, or
// compare the JSON. CellsOf and DetailedCellsOf give the cells expected in column order, and
// Written runs the stream writers with the detail columns switched on.
const std::vector<DeviceRow> kRows{
    {"Office-NAS", "192.168.1.20", "02:4e:56:00:10:01", "http://192.168.1.20:80", {"eth0", "wlan0"}},
    {"Lab, \"B\"", "10.0.0.7", "02:4e:56:00:10:02", "", {}},
};

// Lab, "B" holds a comma and quotes, so its cell is enclosed in quotes and each quote inside is
// doubled. Two interfaces are joined into one cell whose comma makes it quoted too. Without a web
// address or interfaces the row ends in two commas, so it still has five cells.
TEST(DeviceFormats, csvHasAHeaderQuotesWhatNeedsItAndEndsLinesInCrLf) {
  EXPECT_EQ(DevicesAsCsv(kRows),
            "name,ip,mac,web_url,interfaces\r\n"
            "Office-NAS,192.168.1.20,02:4e:56:00:10:01,http://192.168.1.20:80,\"eth0, wlan0\"\r\n"
            "\"Lab, \"\"B\"\"\",10.0.0.7,02:4e:56:00:10:02,,\r\n");
}

TEST(DeviceFormats, jsonIsAnArrayOfObjectsWithEscapedStrings) {
  EXPECT_EQ(DevicesAsJson(kRows),
            "[\n"
            "  {\"name\": \"Office-NAS\", \"ip\": \"192.168.1.20\", \"mac\": \"02:4e:56:00:10:01\", "
            "\"web_url\": \"http://192.168.1.20:80\", \"interfaces\": [\"eth0\", \"wlan0\"]},\n"
            "  {\"name\": \"Lab, \\\"B\\\"\", \"ip\": \"10.0.0.7\", \"mac\": \"02:4e:56:00:10:02\", "
            "\"web_url\": \"\", \"interfaces\": []}\n"
            "]\n");
  // No rows give the two brackets side by side, not an opening and a closing line with nothing
  // between them.
  EXPECT_EQ(DevicesAsJson({}), "[]\n");
  // The name is a, one backslash, b and the byte 1. The raw string shows the JSON as it is
  // written, with the backslash doubled and the control byte spelled out.
  EXPECT_THAT(DevicesAsJson({{"a\\b\x01", "", "", "", {}}}), ::testing::HasSubstr(R"({"name": "a\\b\u0001",)"));
}

// Büro takes five bytes but four columns, so padding by byte count would move its later cells one
// column to the left. The empty web address column keeps the width of its caption, and a row
// without interfaces keeps the blanks in front of its empty last cell.
TEST(DeviceFormats, tableColumnsLineUpByCharactersNotBytes) {
  const std::string table = DevicesAsTable({{"Büro", "1.2.3.4", "m", "", {"eth0"}}, {"NAS", "10.0.0.1", "m", "", {}}});
  EXPECT_EQ(table,
            "Name  IP address  MAC address  Web address  Interfaces\n"
            "Büro  1.2.3.4     m                         eth0\n"
            "NAS   10.0.0.1    m                         \n");
}

// Only tabs part the cells here, so the comma and the quotes in the second name stay as they are,
// and lines end in a line feed alone.
TEST(DeviceFormats, tabSeparatedForTheClipboard) {
  EXPECT_EQ(DevicesAsTabSeparated(kRows),
            "name\tIP\tMAC\tweb address\tinterfaces\n"
            "Office-NAS\t192.168.1.20\t02:4e:56:00:10:01\thttp://192.168.1.20:80\teth0, wlan0\n"
            "Lab, \"B\"\t10.0.0.7\t02:4e:56:00:10:02\t\t\n");
  // The line for a single device has no header, no interfaces and no line feed at its end.
  EXPECT_EQ(DeviceAsTabSeparatedLine(kRows[0]),
            "Office-NAS\t192.168.1.20\t02:4e:56:00:10:01\thttp://192.168.1.20:80");
}


using fakes::ParseCsv;
using fakes::ParseTabSeparated;
using fakes::Record;

// A row's five cells as the CSV and tab-separated texts hold them, in column order.
Record CellsOf(const DeviceRow& row) {
  std::string interfaces;
  // The separator depends on the text collected so far: nothing goes before the first name and a
  // comma with a blank before each later one, so eth0 and wlan0 give "eth0, wlan0".
  for (const std::string& name : row.interfaces) interfaces += (interfaces.empty() ? "" : ", ") + name;
  return {row.name, row.ip, row.mac, row.webUrl, interfaces};
}

// The name becomes part of the test's name, so it has to be unique in the suite and made of
// letters, digits or underscores.
struct RowCase {
  const char* name;
  DeviceRow row;
};

// Most of its rows lack one or more fields, because a writer that left out an empty cell would
// shift the cells after it.
class EveryColumnTest : public ::testing::TestWithParam<RowCase> {};

// The two texts of delimited cells, with their headers, read back as they were written.
struct DelimitedText {
  const char* name;
  std::string (*text)(const std::vector<DeviceRow>&);
  // A plain function pointer carries no default arguments, so ParseTabSeparated, which also takes
  // a second argument, is wrapped in a lambda without captures to fit this type.
  std::optional<std::vector<Record>> (*parse)(const std::string&);
  Record header;
};
// The headers differ on purpose: CSV has keys such as web_url, the tab-separated text has captions
// such as "web address".
const DelimitedText kDelimitedTexts[] = {
    {"CSV", DevicesAsCsv, ParseCsv, {"name", "ip", "mac", "web_url", "interfaces"}},
    {"tab-separated", DevicesAsTabSeparated, [](const std::string& text) { return ParseTabSeparated(text); },
     {"name", "IP", "MAC", "web address", "interfaces"}},
};

TEST_P(EveryColumnTest, csvAndTabSeparatedTextKeepEveryFieldInItsColumn) {
  for (const DelimitedText& format : kDelimitedTexts) {
    // Both formats pass through the same assertions, so the trace is what tells in a failure which
    // of them broke.
    SCOPED_TRACE(format.name);
    const auto records = format.parse(format.text({GetParam().row}));
    // The parser yields an optional. The fatal assertion leaves the test before an empty one is
    // dereferenced, and the size check after it does the same for the indexes 0 and 1.
    ASSERT_TRUE(records);
    ASSERT_THAT(*records, ::testing::SizeIs(2));
    EXPECT_EQ((*records)[0], format.header);
    EXPECT_EQ((*records)[1], CellsOf(GetParam().row));
  }
}

TEST_P(EveryColumnTest, theCopiedLineKeepsEveryFieldInItsColumn) {
  // Unlike the whole text, this line does not end in a line feed, and the parser gets false as its
  // second argument for it.
  const auto records = ParseTabSeparated(DeviceAsTabSeparatedLine(GetParam().row), false);
  ASSERT_TRUE(records);
  ASSERT_THAT(*records, ::testing::SizeIs(1));
  const Record cells = CellsOf(GetParam().row);
  // The copied line stops after the web address, so only the first four of the five cells are
  // expected.
  EXPECT_EQ((*records)[0], Record(cells.begin(), cells.begin() + 4));
}

TEST_P(EveryColumnTest, jsonHasEveryKey) {
  const DeviceRow& row = GetParam().row;
  std::string interfaces;
  // The first name brings only its opening quote and each later one a comma before it, so no
  // interfaces leave the brackets empty.
  for (const std::string& name : row.interfaces) interfaces += (interfaces.empty() ? "\"" : ", \"") + name + "\"";
  // The fields go into the expected text unescaped, so a row added to the cases must not hold
  // characters that JSON escapes.
  EXPECT_EQ(DevicesAsJson({row}), "[\n  {\"name\": \"" + row.name + "\", \"ip\": \"" + row.ip + "\", \"mac\": \"" +
                                      row.mac + "\", \"web_url\": \"" + row.webUrl + "\", \"interfaces\": [" +
                                      interfaces + "]}\n]\n");
}

TEST_P(EveryColumnTest, tableStartsEveryCellUnderItsCaption) {
  const std::string table = DevicesAsTable({GetParam().row});
  const std::string header = table.substr(0, table.find('\n'));
  const std::string line = table.substr(header.size() + 1);
  // The first line feed in the rest must also be its last character, which rules out a second row
  // as well as a missing line end.
  ASSERT_EQ(line.find('\n'), line.size() - 1) << "one line under the header";
  // The columns are byte offsets of the captions in the header. They match the offsets in the row
  // only while its cells are plain ASCII, as in all the cases of this suite.
  const std::vector<std::size_t> columns{0, header.find("IP address"), header.find("MAC address"),
                                         header.find("Web address"), header.find("Interfaces")};
  const Record cells = CellsOf(GetParam().row);
  for (std::size_t c = 0; c < cells.size(); ++c) {
    EXPECT_EQ(line.substr(columns[c], cells[c].size()), cells[c]) << line;
    if (c + 1 < cells.size()) {
      // After a cell only blanks may follow up to the next caption. If the next cells are empty
      // the search runs on, at the latest to the line feed that is still part of the line, and
      // that also lies far enough to the right.
      EXPECT_GE(line.find_first_not_of(' ', columns[c] + cells[c].size()), columns[c + 1]) << line;
    }
  }
}

// Every field is filled, so Without can empty one of them and leave the others to show a shift.
const DeviceRow kWhole{"Office-NAS", "192.168.1.20", "02:4e:56:00:10:01", "http://192.168.1.20:80", {"eth0"}};

// The pointer to member picks which text field is emptied, and the work is done on a copy, so
// kWhole stays whole for the other cases.
DeviceRow Without(std::string DeviceRow::*field) {
  DeviceRow row = kWhole;
  (row.*field).clear();
  return row;
}

// The case without interfaces is spelled out because Without takes only std::string members, and
// interfaces is a list. The longest case has a name of 16 characters and a web address of 29, both
// wider than their captions, so the columns have to grow with the cells.
INSTANTIATE_TEST_SUITE_P(
    Cases, EveryColumnTest,
    ::testing::Values(
        RowCase{"whole", kWhole}, RowCase{"noName", Without(&DeviceRow::name)},
        RowCase{"noIp", Without(&DeviceRow::ip)}, RowCase{"noMac", Without(&DeviceRow::mac)},
        RowCase{"noWebAddress", Without(&DeviceRow::webUrl)},
        RowCase{"noInterface", {"Office-NAS", "192.168.1.20", "02:4e:56:00:10:01", "http://192.168.1.20:80", {}}},
        RowCase{"noNameNorIp", {"", "", "02:4e:56:00:10:01", "", {"lo"}}},
        RowCase{"nothing", {"", "", "", "", {}}},
        RowCase{"everyFieldAtItsLongest",
                {"NAS-0123456789AB", "255.255.255.255", "ff:ff:ff:ff:ff:ff", "https://255.255.255.255:65535",
                 {"interface-nameA", "interface-nameB"}}}),
    [](const auto& test) { return std::string(test.param.name); });

// A cell put in every column of a row, what spreadsheets read of it in CSV and in the
// tab-separated text, and the JSON string that keeps it exact.
struct SpreadsheetCase {
  const char* name;
  const char* cell;
  // The cell after parsing, so the quoting of CSV is already undone and only an added apostrophe
  // shows.
  const char* csv;
  // Differs from the CSV cell where the text holds a tab or a carriage return: those become a
  // blank here, as a tab would start another cell.
  const char* tabSeparated;
  // The complete JSON string, with its enclosing quotes.
  const char* json;
};

class SpreadsheetCellTest : public ::testing::TestWithParam<SpreadsheetCase> {
 protected:
  // The same text stands in all five columns, the interfaces included, so one matcher over the
  // record shows that no column is left unprotected.
  static DeviceRow RowOf(const std::string& cell) { return {cell, cell, cell, cell, {cell}}; }
};

TEST_P(SpreadsheetCellTest, csvCellsThatWouldRunAsAFormulaAreText) {
  const auto records = ParseCsv(DevicesAsCsv({RowOf(GetParam().cell)}));
  ASSERT_TRUE(records);
  ASSERT_THAT(*records, ::testing::SizeIs(2));
  EXPECT_THAT((*records)[1], ::testing::Each(std::string(GetParam().csv)));
}

TEST_P(SpreadsheetCellTest, tabSeparatedCellsThatWouldRunAsAFormulaAreText) {
  const DeviceRow row = RowOf(GetParam().cell);
  const auto all = ParseTabSeparated(DevicesAsTabSeparated({row}));
  ASSERT_TRUE(all);
  ASSERT_THAT(*all, ::testing::SizeIs(2));
  // The case "\t=1" is expected as an apostrophe, a blank and =1, while " =1" stays as it is. The
  // apostrophe therefore has to be decided on the text before its tab is replaced; afterwards the
  // two would look alike.
  EXPECT_THAT((*all)[1], ::testing::Each(std::string(GetParam().tabSeparated)));
  const auto line = ParseTabSeparated(DeviceAsTabSeparatedLine(row), false);
  ASSERT_TRUE(line);
  // Four copies, one for each cell of the copied line, which has no interfaces.
  EXPECT_EQ((*line)[0], Record(4, GetParam().tabSeparated));
}

TEST_P(SpreadsheetCellTest, jsonAndTheTableKeepTheTextExact) {
  const std::string json = GetParam().json;
  EXPECT_EQ(DevicesAsJson({RowOf(GetParam().cell)}),
            "[\n  {\"name\": " + json + ", \"ip\": " + json + ", \"mac\": " + json + ", \"web_url\": " + json +
                ", \"interfaces\": [" + json + "]}\n]\n");
  const std::string table = DevicesAsTable({RowOf(GetParam().cell)});
  const std::string row = table.substr(table.find('\n') + 1);
  // The name is the first column, so the row has to begin with the very bytes of the cell, with no
  // apostrophe in front and tabs kept. Only as many bytes as the cell has are compared, so padding
  // does not matter and the empty case compares nothing.
  EXPECT_EQ(row.substr(0, std::string_view(GetParam().cell).size()), GetParam().cell);
}

// The raw strings need the delimiter j because the HYPERLINK text contains a closing parenthesis
// followed by a quote, which would end a plain raw string. The cases with a blank or an apostrophe
// first, or a formula character further in, show that only the first character counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpreadsheetCellTest,
    ::testing::Values(
        SpreadsheetCase{"equals", "=HYPERLINK(\"http://x.test/\",\"y\")", "'=HYPERLINK(\"http://x.test/\",\"y\")",
                        "'=HYPERLINK(\"http://x.test/\",\"y\")", R"j("=HYPERLINK(\"http://x.test/\",\"y\")")j"},
        SpreadsheetCase{"plus", "+41 22 1", "'+41 22 1", "'+41 22 1", R"j("+41 22 1")j"},
        SpreadsheetCase{"minus", "-2+3", "'-2+3", "'-2+3", R"j("-2+3")j"},
        SpreadsheetCase{"at", "@SUM(A1)", "'@SUM(A1)", "'@SUM(A1)", R"j("@SUM(A1)")j"},
        SpreadsheetCase{"tab", "\t=1", "'\t=1", "' =1", R"j("\t=1")j"},
        SpreadsheetCase{"carriageReturn", "\r=1", "'\r=1", "' =1", R"j("\r=1")j"},
        SpreadsheetCase{"formulaCharacterInside", "a=b-c", "a=b-c", "a=b-c", R"j("a=b-c")j"},
        SpreadsheetCase{"blankFirst", " =1", " =1", " =1", R"j(" =1")j"},
        SpreadsheetCase{"quoteFirst", "'=1", "'=1", "'=1", R"j("'=1")j"},
        SpreadsheetCase{"empty", "", "", "", R"j("")j"}),
    [](const auto& test) { return std::string(test.param.name); });

// Texts no device text brings (device texts are made plain before), written as JSON writes
// them: the short escapes where JSON has one, \u00XX for the other control characters, the
// rest as it is.
TEST(DeviceAsJson, escapesAsJsonDoes) {
  DeviceRow row{"\x01\b\t\n\x0b\f\r\x1f\x7f\"\\/ \xC3\xA9\xE2\x80\xA8", "", "", "", {}};
  // The details have to exist before an entry is set. Entry 9 is the flag, counted from firmware
  // as 0.
  row.details = DetailTexts{};
  (*row.details)[9] = "255";

  const std::string json = DeviceAsJson(row);

  // The byte 0x7f, the slash and the UTF-8 sequences pass through unchanged. A single device is
  // written with one field a line, indented by four blanks, unlike the one-line objects of the
  // list.
  EXPECT_THAT(json, ::testing::StartsWith(
                        "{\n    \"name\": \"\\u0001\\b\\t\\n\\u000b\\f\\r\\u001f\x7f\\\"\\\\/ \xC3\xA9\xE2\x80\xA8\",\n"));
  // The flag is stored as text but written as a number, so it has no quotes.
  EXPECT_THAT(json, ::testing::HasSubstr("\n    \"flag\": 255,\n"));
}

// A device that answered its details query and one that did not, written by hand.
DeviceRow Answered() {
  DeviceRow row{"Office-NAS", "192.168.1.20", "02:4e:56:00:10:01", "http://192.168.1.20:80", {"eth0", "wlan0"}};
  // Thirteen texts in the order of the detail columns, from firmware to time zone. The eighth, the
  // second DNS server, is empty, so an answered row has an empty cell too.
  row.details = DetailTexts{"1.02", "Rack, \"A\"", "Static ip", "static", "255.255.255.0", "192.168.1.1",
                            "192.168.1.2", "", "0102", "1", "20261218", "112233", "8"};
  return row;
}
// Its details are left unset, and the writers report that as no answer in the status column.
const DeviceRow kUnanswered{"Lab", "10.0.0.7", "02:4e:56:00:10:02", "", {}};

// Takes any of the three stream writers, as they share one signature. The source must be marked as
// detailed before the writer runs, since that is what brings in the detail and status columns.
std::string Written(void (*write)(std::ostream&, const RowSource&), const std::vector<DeviceRow>& rows) {
  std::ostringstream text;
  RowSource source = RowsOf(rows);
  source.detailed = true;
  write(text, source);
  return text.str();
}

// For the device without an answer, fifteen empty cells stand between the MAC address and the
// status: web address, interfaces and thirteen details. That keeps the status in column 19 for
// both rows.
TEST(DetailedRows, csvHasTheDetailColumnsAndTheStatusAfterTheDiscoveryColumns) {
  EXPECT_EQ(Written(WriteDevicesAsCsv, {Answered(), kUnanswered}),
            "name,ip,mac,web_url,interfaces,firmware,description,ip_status,protocol,mask,gateway,dns1,dns2,"
            "tag,flag,date,time,time_zone,status\r\n"
            "Office-NAS,192.168.1.20,02:4e:56:00:10:01,http://192.168.1.20:80,\"eth0, wlan0\",1.02,"
            "\"Rack, \"\"A\"\"\",Static ip,static,255.255.255.0,192.168.1.1,192.168.1.2,,0102,1,20261218,"
            "112233,8,ok\r\n"
            "Lab,10.0.0.7,02:4e:56:00:10:02,,,,,,,,,,,,,,,,no answer to its details query\r\n");
}

// Only flag and time_zone are numbers. The tag 0102 stays a string, since JSON allows no number
// with a leading zero. Without an answer the texts are empty strings and the two numbers null, so
// every object has the same keys.
TEST(DetailedRows, jsonTypesTheNumbersAndLeavesThemNullWhereTheDeviceDidNotAnswer) {
  EXPECT_EQ(Written(WriteDevicesAsJson, {Answered(), kUnanswered}),
            "[\n"
            "  {\"name\": \"Office-NAS\", \"ip\": \"192.168.1.20\", \"mac\": \"02:4e:56:00:10:01\", "
            "\"web_url\": \"http://192.168.1.20:80\", \"interfaces\": [\"eth0\", \"wlan0\"], "
            "\"firmware\": \"1.02\", \"description\": \"Rack, \\\"A\\\"\", \"ip_status\": \"Static ip\", "
            "\"protocol\": \"static\", \"mask\": \"255.255.255.0\", \"gateway\": \"192.168.1.1\", "
            "\"dns1\": \"192.168.1.2\", \"dns2\": \"\", \"tag\": \"0102\", \"flag\": 1, \"date\": \"20261218\", "
            "\"time\": \"112233\", \"time_zone\": 8, \"status\": \"ok\"},\n"
            "  {\"name\": \"Lab\", \"ip\": \"10.0.0.7\", \"mac\": \"02:4e:56:00:10:02\", \"web_url\": \"\", "
            "\"interfaces\": [], \"firmware\": \"\", \"description\": \"\", \"ip_status\": \"\", "
            "\"protocol\": \"\", \"mask\": \"\", \"gateway\": \"\", \"dns1\": \"\", \"dns2\": \"\", "
            "\"tag\": \"\", \"flag\": null, \"date\": \"\", \"time\": \"\", \"time_zone\": null, "
            "\"status\": \"no answer to its details query\"}\n"
            "]\n");
}

// Each column is as wide as its longest cell or caption, plus two blanks: "eth0, wlan0" has 11
// characters, so three blanks follow the 10 of Interfaces.
TEST(DetailedRows, tableHasACaptionForEveryColumn) {
  const std::string table = Written(WriteDevicesAsTable, {Answered(), kUnanswered});
  EXPECT_EQ(table.substr(0, table.find('\n')),
            "Name        IP address    MAC address        Web address             Interfaces   "
            "Firmware Version  Description  IP status  Protocol  Subnet mask    Default gateway  "
            "Primary dns  Secondary dns  Tag   Flag  Date      Time    Time zone  Status");
}

// Values start at offset 19, which is the longest caption, Firmware Version, with 16 characters, a
// colon and two blanks. An empty value leaves those blanks at the end of its line, and there is no
// status line.
TEST(DeviceAsTable, showsEveryFieldUnderItsCaption) {
  EXPECT_EQ(DeviceAsTable(Answered()),
            "Name:              Office-NAS\n"
            "IP address:        192.168.1.20\n"
            "MAC address:       02:4e:56:00:10:01\n"
            "Web address:       http://192.168.1.20:80\n"
            "Interfaces:        eth0, wlan0\n"
            "Firmware Version:  1.02\n"
            "Description:       Rack, \"A\"\n"
            "IP status:         Static ip\n"
            "Protocol:          static\n"
            "Subnet mask:       255.255.255.0\n"
            "Default gateway:   192.168.1.1\n"
            "Primary dns:       192.168.1.2\n"
            "Secondary dns:     \n"
            "Tag:               0102\n"
            "Flag:              1\n"
            "Date:              20261218\n"
            "Time:              112233\n"
            "Time zone:         8\n");
}

// A detailed row's cells as CSV holds them, in column order.
Record DetailedCellsOf(const DeviceRow& row) {
  Record cells = CellsOf(row);
  // Dereferences the details unchecked, so the row has to be one that answered; the status added
  // below is "ok" for the same reason.
  for (const std::string& text : *row.details) cells.push_back(text);
  cells.emplace_back("ok");
  return cells;
}

// Names one detail column and the text put into it, while the rest of the row stays as Answered
// gives it.
struct DetailCase {
  std::size_t column;  // in kDetailColumns
  std::string text;
};

class EveryDetailColumnTest : public ::testing::TestWithParam<DetailCase> {
 protected:
  // Reads the current parameter, so it can be called only while a test of this suite runs. Each
  // call builds a fresh row.
  static DeviceRow Row() {
    DeviceRow row = Answered();
    (*row.details)[GetParam().column] = GetParam().text;
    return row;
  }
};

TEST_P(EveryDetailColumnTest, csvKeepsEveryFieldInItsColumn) {
  const auto records = ParseCsv(Written(WriteDevicesAsCsv, {Row()}));
  ASSERT_TRUE(records);
  ASSERT_THAT(*records, ::testing::SizeIs(2));
  // Five discovery columns, thirteen details and the status.
  EXPECT_THAT((*records)[0], ::testing::SizeIs(19));
  Record expected = DetailedCellsOf(Row());
  // Spreadsheets would run a cell that starts so.
  for (std::string& cell : expected) {
    // The empty check has to come first, as front() must not be called on an empty string. A cell
    // such as =1+2 is expected back as '=1+2.
    if (!cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos) cell = "'" + cell;
  }
  EXPECT_EQ((*records)[1], expected);
}

// Where in `line` the text shown from display column `width` on begins.
std::size_t ByteAtWidth(const std::string& line, std::size_t width) {
  // Runs up to and including the size, so the end of the line counts as a position too.
  for (std::size_t i = 0; i <= line.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, and a cut before one would split it.
    // In "Bü" the cuts are after 0, 1 and 3 bytes.
    const bool boundary = i == line.size() || (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    if (boundary && DisplayWidth(line.substr(0, i)) == width) return i;
  }
  // Reached if the line is too short, or if a character two columns wide covers the wanted column.
  return std::string::npos;
}

TEST_P(EveryDetailColumnTest, tableStartsEveryCellUnderItsCaption) {
  const DeviceRow row = Row();
  const std::string table = Written(WriteDevicesAsTable, {row});
  const std::string header = table.substr(0, table.find('\n'));
  // Takes off the header and two line feeds, the header's and the row's own.
  const std::string line = table.substr(header.size() + 1, table.size() - header.size() - 2);
  ASSERT_EQ(line.find('\n'), std::string::npos) << "one line under the header";
  const Record cells = DetailedCellsOf(row);
  std::size_t from = 0;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    // With 19 cells, 0 to 4 are discovery columns, 5 to 17 are details at index c - 5, and 18 is
    // the status.
    const std::string_view caption = c < kDiscoveryColumns.size() ? kDiscoveryColumns[c].caption
                                     : c + 1 < cells.size()       ? kDetailColumns[c - kDiscoveryColumns.size()].caption
                                                                  : kStatusColumn.caption;
    // Each search starts where the previous caption was found, so the captions must also stand in
    // column order.
    from = header.find(caption, from);
    ASSERT_NE(from, std::string::npos) << caption;
    // The header offset is a display column, while the row needs a byte offset. "Büro 界" takes 9
    // bytes but 7 columns, so the cells after it start two bytes later than their captions.
    const std::size_t start = ByteAtWidth(line, from);
    ASSERT_NE(start, std::string::npos) << line;
    EXPECT_EQ(line.substr(start, cells[c].size()), cells[c]) << caption << " in " << line;
  }
}

TEST_P(EveryDetailColumnTest, jsonKeepsTheTextUnderItsKey) {
  const std::string json = Written(WriteDevicesAsJson, {Row()});
  const FieldColumn& column = kDetailColumns[GetParam().column];
  // An empty number becomes null and any other is written bare. Texts are only put in quotes, so
  // the cases must not need JSON escapes.
  const std::string value = column.kind == FieldKind::Number
                                ? (GetParam().text.empty() ? "null" : GetParam().text)
                                : "\"" + GetParam().text + "\"";
  // The comma proves that the value ends there. It follows the last detail as well, because the
  // status comes after it.
  EXPECT_THAT(json, ::testing::HasSubstr("\"" + std::string(column.key) + "\": " + value + ","));
}

// Every detail field empty, at its longest (its width in the reply), starting as a formula,
// and with characters wider than a byte and than a column.
std::vector<DetailCase> DetailCases() {
  // In the order of kDetailColumns. A std::array fills missing entries with 0, so a column added
  // without its width here would get an empty text as its longest case, with the same test name as
  // its empty one.
  const std::array<std::size_t, kDetailColumns.size()> longest{4, 64, 9, 3, 15, 15, 15, 15, 4, 3, 8, 6, 3};
  std::vector<DetailCase> cases;
  for (std::size_t c = 0; c < kDetailColumns.size(); ++c) {
    const bool number = kDetailColumns[c].kind == FieldKind::Number;
    cases.push_back({c, ""});
    cases.push_back({c, std::string(longest[c], number ? '9' : 'W')});
    // Number columns get only the empty and the longest case, since other text would not be a
    // number in the JSON.
    if (!number) {
      cases.push_back({c, "=1+2"});
      cases.push_back({c, "B\xC3\xBCro \xE7\x95\x8C"});
    }
  }
  return cases;
}

std::string DetailCaseName(const ::testing::TestParamInfo<DetailCase>& info) {
  const DetailCase& c = info.param;
  const std::string name(kDetailColumns[c.column].key);
  // Has to stand before the look at the first character, which an empty text does not have.
  if (c.text.empty()) return name + "_empty";
  if (c.text.front() == '=') return name + "_formula";
  // The byte C3 begins the ü, and only the wide case contains it.
  if (c.text.find('\xC3') != std::string::npos) return name + "_wide";
  return name + "_longest";
}

INSTANTIATE_TEST_SUITE_P(Cases, EveryDetailColumnTest, ::testing::ValuesIn(DetailCases()), DetailCaseName);

}  // namespace
}  // namespace veltrane
