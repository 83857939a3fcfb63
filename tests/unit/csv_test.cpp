// SPDX-License-Identifier: MIT
// CSV read back as the tool and spreadsheets write it: quotes, line ends of either kind,
// commas and line breaks inside cells, the "'" put before a formula-like cell, and the line
// each record starts on.
#include "inventory/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltrane {
namespace {

using Cells = std::vector<std::vector<std::string>>;

// Drives the CSV reader and the line writer from tables, then joins them in a round trip. ReadCsv
// returns a variant that holds either the records or one CsvFault, so each test checks which of
// the two it got before it opens it. CsvLine is tested alone for quoting and for the "'" guard,
// and the last test feeds its output back to ReadCsv.
struct ReadCase {
  const char* name;
  const char* text;
  Cells cells;
  std::vector<std::size_t> lines;  // the line each record starts on
  // GoogleTest finds this by argument-dependent lookup and prints the case name on a failure
  // instead of the raw bytes of the struct.
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class ReadCsvTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadCsvTest, readsEachRecordWithTheLineItStartsOn) {
  const auto read = ReadCsv(GetParam().text);
  // Must be an ASSERT, since the std::get below would throw on a fault. The streamed reason is
  // evaluated only when the check fails, which is when the variant holds a CsvFault.
  ASSERT_TRUE(std::holds_alternative<std::vector<CsvRecord>>(read)) << std::get<CsvFault>(read).reason;
  Cells cells;
  std::vector<std::size_t> lines;
  for (const CsvRecord& record : std::get<std::vector<CsvRecord>>(read)) {
    cells.push_back(record.cells);
    lines.push_back(record.line);
  }
  EXPECT_EQ(cells, GetParam().cells);
  EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadCsvTest,
    ::testing::Values(
        ReadCase{"crlf", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        ReadCase{"lf", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        ReadCase{"noLineEndAtTheEnd", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        ReadCase{"emptyCells", ",,\r\n", {{"", "", ""}}, {1}},
        ReadCase{"emptyLinesSkipped", "a\r\n\r\n\nb\r\n", {{"a"}, {"b"}}, {1, 4}},
        ReadCase{"quotedEmptyCellIsARecord", "\"\"\r\n", {{""}}, {1}},
        ReadCase{"quotedComma", "\"a,b\",c\r\n", {{"a,b", "c"}}, {1}},
        ReadCase{"doubledQuote", "\"say \"\"hi\"\"\",x\r\n", {{"say \"hi\"", "x"}}, {1}},
        ReadCase{"lineBreaksInsideAQuotedCell", "\"one\r\ntwo\nthree\",x\r\nnext\r\n",
                 {{"one\r\ntwo\nthree", "x"}, {"next"}}, {1, 4}},
        ReadCase{"loneCrInsideAPlainCell", "a\rb,c\r\n", {{"a\rb", "c"}}, {1}},
        ReadCase{"guardedFormula", "'=SUM(A1),'+1,'-2,'@x\r\n", {{"=SUM(A1)", "+1", "-2", "@x"}}, {1}},
        ReadCase{"guardedTabInQuotes", "\"'\tx\"\r\n", {{"\tx"}}, {1}},
        ReadCase{"quoteBeforePlainTextKept", "'plain,'\r\n", {{"'plain", "'"}}, {1}},
        ReadCase{"blanksKept", " a , b \r\n", {{" a ", " b "}}, {1}},
        ReadCase{"utf8Kept", "K\xc3\xbc" "che\r\n", {{"K\xc3\xbc" "che"}}, {1}}),
    [](const auto& test) { return std::string(test.param.name); });

struct FaultCase {
  const char* name;
  const char* text;
  std::size_t line;
  const char* reason;
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class ReadCsvFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ReadCsvFaultTest, namesTheFaultAndItsLine) {
  const auto read = ReadCsv(GetParam().text);
  ASSERT_TRUE(std::holds_alternative<CsvFault>(read));
  EXPECT_EQ(std::get<CsvFault>(read).line, GetParam().line);
  EXPECT_EQ(std::get<CsvFault>(read).reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadCsvFaultTest,
    ::testing::Values(
        FaultCase{"quoteNeverClosed", "a\r\nb,\"open\r\nmore\r\n", 2, "a quoted cell that is never closed"},
        FaultCase{"quoteInsidePlainCell", "a\r\nb\"c\r\n", 2, "a quote inside a cell that does not start with one"},
        FaultCase{"textAfterClosingQuote", "a\r\n\"b\r\nc\"d,e\r\n", 3, "text after the closing quote of a cell"}),
    [](const auto& test) { return std::string(test.param.name); });

struct LineCase {
  const char* name;
  std::vector<std::string> cells;
  const char* line;
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class CsvLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CsvLineTest, quotesAndGuardsEachCell) { EXPECT_EQ(CsvLine(GetParam().cells), GetParam().line); }

// A guard alone brings no quotes, as "=1+1" shows, while a leading carriage return needs both, and
// then the "'" goes inside the quotes.
INSTANTIATE_TEST_SUITE_P(
    Table, CsvLineTest,
    ::testing::Values(LineCase{"plain", {"a", "", "b"}, "a,,b\r\n"},
                      LineCase{"comma", {"a,b"}, "\"a,b\"\r\n"},
                      LineCase{"quote", {"a\"b"}, "\"a\"\"b\"\r\n"},
                      LineCase{"lineBreak", {"a\nb"}, "\"a\nb\"\r\n"},
                      LineCase{"formula", {"=1+1", "@a", "-b", "+c"}, "'=1+1,'@a,'-b,'+c\r\n"},
                      LineCase{"carriageReturnFirst", {"\rx"}, "\"'\rx\"\r\n"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(CsvRoundTrip, whatCsvLineWritesReadsBackTheSame) {
  // The lone "'" is here because the reader strips some leading apostrophes and must not lose this
  // one.
  const std::vector<std::string> cells{"=cmd|' /C calc'!A0", "a,\"b\"\r\nc", "", "\tx", "'", "plain"};
  const auto read = ReadCsv(CsvLine(cells) + CsvLine(cells));
  ASSERT_TRUE(std::holds_alternative<std::vector<CsvRecord>>(read));
  const auto& records = std::get<std::vector<CsvRecord>>(read);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].cells, cells);
  EXPECT_EQ(records[1].cells, cells);
  EXPECT_EQ(records[1].line, 3u);
}

}  // namespace
}  // namespace veltrane
