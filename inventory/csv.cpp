// SPDX-License-Identifier: MIT
#include "inventory/csv.h"

#include <algorithm>
#include <optional>

namespace veltrane {

// Writes cells as CSV and reads CSV back into records. CsvLine puts the guard on first and
// AppendCsvCell then quotes, so the guard ends up inside the quotes. Reading goes through
// CsvParser, whose methods share one position and one line count: Records asks ReadRecord for each
// record, which picks ReadQuoted or ReadPlain by a cell's first character and takes the guard off
// the result. The first fault ends the reading, and the records read so far are dropped.
bool StartsAFormula(std::string_view cell) {
  return !cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos;
}

void AppendCsvCell(std::string& text, std::string_view cell) {
  const bool quoted = std::any_of(cell.begin(), cell.end(),
                                  [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
  if (!quoted) {
    text += cell;
    return;
  }
  text += '"';
  for (const char c : cell) {
    if (c == '"') text += '"';
    text += c;
  }
  text += '"';
}

std::string CsvLine(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (c > 0) line += ',';
    AppendCsvCell(line, StartsAFormula(cells[c]) ? "'" + cells[c] : cells[c]);
  }
  return line + "\r\n";
}

namespace {

// Reads the text a record at a time, counting lines as it goes.
class CsvParser {
 public:
  explicit CsvParser(std::string_view text) : text_(text) {}

  std::variant<std::vector<CsvRecord>, CsvFault> Records() {
    std::vector<CsvRecord> records;
    while (at_ < text_.size()) {
      CsvRecord record{line_, {}};
      if (auto fault = ReadRecord(record.cells)) return *fault;
      // A line of just "" has a quoted cell, so it is kept as a record of one empty cell.
      const bool emptyLine = record.cells.size() == 1 && record.cells.front().empty() && !quotedLast_;
      if (!emptyLine) records.push_back(std::move(record));
    }
    return records;
  }

 private:
  // One record, up to and past its line end.
  std::optional<CsvFault> ReadRecord(std::vector<std::string>& cells) {
    for (;;) {
      std::string cell;
      quotedLast_ = at_ < text_.size() && text_[at_] == '"';
      if (auto fault = quotedLast_ ? ReadQuoted(cell) : ReadPlain(cell)) return fault;
      cells.push_back(Unguarded(std::move(cell)));
      // A comma at the very end goes round the loop once more first, so "a," gives two cells, the
      // second empty.
      if (at_ >= text_.size()) return std::nullopt;
      if (text_[at_] == ',') {
        ++at_;
        continue;
      }
      SkipLineEnd();
      return std::nullopt;
    }
  }

  std::optional<CsvFault> ReadPlain(std::string& cell) {
    for (; at_ < text_.size() && !AtCellEnd(); ++at_) {
      if (text_[at_] == '"') return Fault("a quote inside a cell that does not start with one");
      cell += text_[at_];
    }
    return std::nullopt;
  }

  std::optional<CsvFault> ReadQuoted(std::string& cell) {
    // An unclosed cell runs to the end of the text, so the fault names the line where it opened,
    // not line_.
    const std::size_t opened = line_;
    for (++at_; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      if (c == '"') {
        if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
          cell += '"';
          ++at_;
          continue;
        }
        ++at_;
        if (at_ < text_.size() && !AtCellEnd()) {
          return Fault("text after the closing quote of a cell");
        }
        return std::nullopt;
      }
      // Counting the LF alone keeps a CRLF in a cell at one line, and later records get their true
      // line.
      if (c == '\n') ++line_;
      cell += c;
    }
    return CsvFault{opened, "a quoted cell that is never closed"};
  }

  bool AtCellEnd() const {
    // A CR without a LF after it does not end a cell: ReadPlain keeps it as text.
    const char c = text_[at_];
    return c == ',' || c == '\n' || (c == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n');
  }

  void SkipLineEnd() {
    if (text_[at_] == '\r') ++at_;
    ++at_;
    ++line_;
  }

  CsvFault Fault(std::string reason) const { return {line_, std::move(reason)}; }

  static std::string Unguarded(std::string cell) {
    if (cell.size() >= 2 && cell.front() == '\'' && StartsAFormula(std::string_view(cell).substr(1))) {
      cell.erase(0, 1);
    }
    return cell;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  bool quotedLast_ = false;
};

}  // namespace

std::variant<std::vector<CsvRecord>, CsvFault> ReadCsv(std::string_view text) {
  return CsvParser(text).Records();
}

}  // namespace veltrane
