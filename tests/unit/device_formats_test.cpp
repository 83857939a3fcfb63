// SPDX-License-Identifier: MIT
#include "inventory/device_formats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/fakes/delimited_text.h"

namespace veltrane {
namespace {

const std::vector<DeviceRow> kRows{
    {"Office-NAS", "192.168.1.20", "02:4e:56:00:10:01", "http://192.168.1.20:80", {"eth0", "wlan0"}},
    {"Lab, \"B\"", "10.0.0.7", "02:4e:56:00:10:02", "", {}},
};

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
  EXPECT_EQ(DevicesAsJson({}), "[]\n");
  EXPECT_THAT(DevicesAsJson({{"a\\b\x01", "", "", "", {}}}), ::testing::HasSubstr(R"({"name": "a\\b\u0001",)"));
}

TEST(DeviceFormats, tableColumnsLineUpByCharactersNotBytes) {
  const std::string table = DevicesAsTable({{"Büro", "1.2.3.4", "m", "", {"eth0"}}, {"NAS", "10.0.0.1", "m", "", {}}});
  EXPECT_EQ(table,
            "Name  IP address  MAC address  Web address  Interfaces\n"
            "Büro  1.2.3.4     m                         eth0\n"
            "NAS   10.0.0.1    m                         \n");
}

TEST(DeviceFormats, tabSeparatedForTheClipboard) {
  EXPECT_EQ(DevicesAsTabSeparated(kRows),
            "name\tIP\tMAC\tweb address\tinterfaces\n"
            "Office-NAS\t192.168.1.20\t02:4e:56:00:10:01\thttp://192.168.1.20:80\teth0, wlan0\n"
            "Lab, \"B\"\t10.0.0.7\t02:4e:56:00:10:02\t\t\n");
  EXPECT_EQ(DeviceAsTabSeparatedLine(kRows[0]),
            "Office-NAS\t192.168.1.20\t02:4e:56:00:10:01\thttp://192.168.1.20:80");
}


using testing::ParseCsv;
using testing::ParseTabSeparated;
using testing::Record;

// A row's five cells as the CSV and tab-separated texts hold them, in column order.
Record CellsOf(const DeviceRow& row) {
  std::string interfaces;
  for (const std::string& name : row.interfaces) interfaces += (interfaces.empty() ? "" : ", ") + name;
  return {row.name, row.ip, row.mac, row.webUrl, interfaces};
}

struct RowCase {
  const char* name;
  DeviceRow row;
};

class EveryColumnTest : public ::testing::TestWithParam<RowCase> {};

// The two texts of delimited cells, with their headers, read back as they were written.
struct DelimitedText {
  const char* name;
  std::string (*text)(const std::vector<DeviceRow>&);
  std::optional<std::vector<Record>> (*parse)(const std::string&);
  Record header;
};
const DelimitedText kDelimitedTexts[] = {
    {"CSV", DevicesAsCsv, ParseCsv, {"name", "ip", "mac", "web_url", "interfaces"}},
    {"tab-separated", DevicesAsTabSeparated, [](const std::string& text) { return ParseTabSeparated(text); },
     {"name", "IP", "MAC", "web address", "interfaces"}},
};

TEST_P(EveryColumnTest, csvAndTabSeparatedTextKeepEveryFieldInItsColumn) {
  for (const DelimitedText& format : kDelimitedTexts) {
    SCOPED_TRACE(format.name);
    const auto records = format.parse(format.text({GetParam().row}));
    ASSERT_TRUE(records);
    ASSERT_THAT(*records, ::testing::SizeIs(2));
    EXPECT_EQ((*records)[0], format.header);
    EXPECT_EQ((*records)[1], CellsOf(GetParam().row));
  }
}

TEST_P(EveryColumnTest, theCopiedLineKeepsEveryFieldInItsColumn) {
  const auto records = ParseTabSeparated(DeviceAsTabSeparatedLine(GetParam().row), false);
  ASSERT_TRUE(records);
  ASSERT_THAT(*records, ::testing::SizeIs(1));
  const Record cells = CellsOf(GetParam().row);
  EXPECT_EQ((*records)[0], Record(cells.begin(), cells.begin() + 4));
}

TEST_P(EveryColumnTest, jsonHasEveryKey) {
  const DeviceRow& row = GetParam().row;
  std::string interfaces;
  for (const std::string& name : row.interfaces) interfaces += (interfaces.empty() ? "\"" : ", \"") + name + "\"";
  EXPECT_EQ(DevicesAsJson({row}), "[\n  {\"name\": \"" + row.name + "\", \"ip\": \"" + row.ip + "\", \"mac\": \"" +
                                      row.mac + "\", \"web_url\": \"" + row.webUrl + "\", \"interfaces\": [" +
                                      interfaces + "]}\n]\n");
}

TEST_P(EveryColumnTest, tableStartsEveryCellUnderItsCaption) {
  const std::string table = DevicesAsTable({GetParam().row});
  const std::string header = table.substr(0, table.find('\n'));
  const std::string line = table.substr(header.size() + 1);
  ASSERT_EQ(line.find('\n'), line.size() - 1) << "one line under the header";
  const std::vector<std::size_t> columns{0, header.find("IP address"), header.find("MAC address"),
                                         header.find("Web address"), header.find("Interfaces")};
  const Record cells = CellsOf(GetParam().row);
  for (std::size_t c = 0; c < cells.size(); ++c) {
    EXPECT_EQ(line.substr(columns[c], cells[c].size()), cells[c]) << line;
    if (c + 1 < cells.size()) {
      EXPECT_GE(line.find_first_not_of(' ', columns[c] + cells[c].size()), columns[c + 1]) << line;
    }
  }
}

const DeviceRow kWhole{"Office-NAS", "192.168.1.20", "02:4e:56:00:10:01", "http://192.168.1.20:80", {"eth0"}};

DeviceRow Without(std::string DeviceRow::*field) {
  DeviceRow row = kWhole;
  (row.*field).clear();
  return row;
}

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
  const char* csv;
  const char* tabSeparated;
  const char* json;
};

class SpreadsheetCellTest : public ::testing::TestWithParam<SpreadsheetCase> {
 protected:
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
  EXPECT_THAT((*all)[1], ::testing::Each(std::string(GetParam().tabSeparated)));
  const auto line = ParseTabSeparated(DeviceAsTabSeparatedLine(row), false);
  ASSERT_TRUE(line);
  EXPECT_EQ((*line)[0], Record(4, GetParam().tabSeparated));
}

TEST_P(SpreadsheetCellTest, jsonAndTheTableKeepTheTextExact) {
  const std::string json = GetParam().json;
  EXPECT_EQ(DevicesAsJson({RowOf(GetParam().cell)}),
            "[\n  {\"name\": " + json + ", \"ip\": " + json + ", \"mac\": " + json + ", \"web_url\": " + json +
                ", \"interfaces\": [" + json + "]}\n]\n");
  const std::string table = DevicesAsTable({RowOf(GetParam().cell)});
  const std::string row = table.substr(table.find('\n') + 1);
  EXPECT_EQ(row.substr(0, std::string_view(GetParam().cell).size()), GetParam().cell);
}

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
TEST(DetailsAsJson, escapesAsJsonDoes) {
  const std::vector<DetailField> fields{
      {"Name", "name", "\x01\b\t\n\x0b\f\r\x1f\x7f\"\\/ \xC3\xA9\xE2\x80\xA8", std::nullopt},
      {"Flag", "flag", "255", 255},
  };

  EXPECT_EQ(DetailsAsJson(fields),
            "{\n"
            "    \"flag\": 255,\n"
            "    \"name\": \"\\u0001\\b\\t\\n\\u000b\\f\\r\\u001f\x7f\\\"\\\\/ \xC3\xA9\xE2\x80\xA8\"\n"
            "}\n");
}

}  // namespace
}  // namespace veltrane
