// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace veltrane {

// A spreadsheet runs a cell that starts with '=', '+', '-', '@', a tab or a CR as a formula;
// the CSV and tab-separated texts written here put a "'" before such a cell, so that it is
// read as text.
bool StartsAFormula(std::string_view cell);

// One cell of RFC 4180 CSV, quoted where it holds a comma, a quote or a line break.
void AppendCsvCell(std::string& text, std::string_view cell);

// A line of CSV: each cell guarded against formulas, quoted where needed, CRLF at its end.
std::string CsvLine(const std::vector<std::string>& cells);

// One record of a CSV text, with the line it starts on (the first line is 1).
struct CsvRecord {
  std::size_t line;
  std::vector<std::string> cells;
};

// Why a CSV text cannot be read, and the line where the fault is.
struct CsvFault {
  std::size_t line;
  std::string reason;
};

// Reads RFC 4180 CSV: cells separated by commas, records by CRLF or a lone LF, a quoted cell
// holding commas, line breaks and doubled quotes. Empty lines are skipped. A cell of a "'"
// before a formula's first character is read as the text after the "'", as the writers
// above guard it.
std::variant<std::vector<CsvRecord>, CsvFault> ReadCsv(std::string_view text);

}  // namespace veltrane
