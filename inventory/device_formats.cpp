// SPDX-License-Identifier: MIT
#include "inventory/device_formats.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>
#include <utility>

#include "inventory/csv.h"
#include "inventory/display_text.h"

namespace veltrane {

namespace {

// Which columns a row is written with.
enum class RowColumns { Discovery, Details, DetailsAndStatus };

// The lists are built on the first call and kept for the rest of the run. Each longer one starts
// as a copy of the shorter, so a column keeps its index wherever it occurs: 5 discovery columns,
// 18 with the details, 19 with the status.
const std::vector<FieldColumn>& ColumnsOf(RowColumns which) {
  static const std::vector<FieldColumn> kDiscovery(kDiscoveryColumns.begin(), kDiscoveryColumns.end());
  static const std::vector<FieldColumn> kDetails = [] {
    std::vector<FieldColumn> columns = kDiscovery;
    columns.insert(columns.end(), kDetailColumns.begin(), kDetailColumns.end());
    return columns;
  }();
  static const std::vector<FieldColumn> kDetailsAndStatus = [] {
    std::vector<FieldColumn> columns = kDetails;
    columns.push_back(kStatusColumn);
    return columns;
  }();
  // Indexed by the enumerator's value, so the order here must follow RowColumns.
  constexpr std::array<const std::vector<FieldColumn>*, 3> kByWhich{&kDiscovery, &kDetails, &kDetailsAndStatus};
  return *kByWhich[static_cast<std::size_t>(which)];
}

RowColumns ColumnsOf(const RowSource& rows) {
  return rows.detailed ? RowColumns::DetailsAndStatus : RowColumns::Discovery;
}

// 5 + 13 + 1 = 19, the longest list ColumnsOf gives. CellsOf and HeaderOf fill the array without a
// bounds check, so a column added outside these two arrays must be counted here too.
constexpr std::size_t kMostColumns = kDiscoveryColumns.size() + kDetailColumns.size() + 1;

// A row's cells in the order of its columns, views into the row and into `interfaces`.
struct Cells {
  std::array<std::string_view, kMostColumns> text{};
  std::size_t count = 0;

  std::span<const std::string_view> view() const { return {text.data(), count}; }
};

// The joined interface names are kept in `interfaces`; a device that did not answer its
// details query has every detail cell empty.
Cells CellsOf(const DeviceRow& row, RowColumns which, std::string& interfaces) {
  // The fifth cell views this string, so the caller must keep it unchanged while it uses the
  // cells.
  interfaces = JoinedInterfaces(row);
  Cells cells;
  for (const std::string_view text : {std::string_view(row.name), std::string_view(row.ip),
                                      std::string_view(row.mac), std::string_view(row.webUrl),
                                      std::string_view(interfaces)}) {
    cells.text[cells.count++] = text;
  }
  if (which == RowColumns::Discovery) return cells;
  for (std::size_t i = 0; i < kDetailColumns.size(); ++i) {
    cells.text[cells.count++] = row.details ? std::string_view((*row.details)[i]) : std::string_view();
  }
  if (which == RowColumns::DetailsAndStatus) {
    cells.text[cells.count++] = row.details ? kDetailsAnswered : kDetailsUnanswered;
  }
  return cells;
}

// Text on its way to a stream, handed over in large pieces: a write for every row would cost
// more than making the row.
class Output {
 public:
  // The spare quarter (16 KiB over 64) takes the row that crosses the limit, since RowDone looks
  // at the size only after the row is complete.
  explicit Output(std::ostream& out) : out_(out) { text_.reserve(kPiece + kPiece / 4); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  std::string& text() { return text_; }
  // Called after each row: passes the text on once a piece is full.
  void RowDone() {
    if (text_.size() >= kPiece) Flush();
  }
  // Nothing is written on destruction, so each writer must call this at its end or lose the last
  // part of its text.
  void Flush() {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  std::ostream& out_;
  std::string text_;
};

// Lines of cells between separators, as spreadsheets read them.
struct DelimitedFormat {
  // The header's cells for discovery rows; the columns' keys where it is empty.
  std::array<std::string_view, kDiscoveryColumns.size()> header;
  char separator;
  std::string_view lineEnd;
  void (*appendCell)(std::string& text, std::string_view cell);  // escaped as the format needs
};

// A tab or line break inside a cell would split it.
void AppendTabSeparatedCell(std::string& text, std::string_view cell) {
  // Only the new cell may be changed: the tabs before it are the line's separators.
  const std::size_t start = text.size();
  text += cell;
  std::replace_if(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                  [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
}

constexpr DelimitedFormat kCsv{{}, ',', "\r\n", AppendCsvCell};
constexpr DelimitedFormat kTabSeparated{
    {"name", "IP", "MAC", "web address", "interfaces"}, '\t', "\n", AppendTabSeparatedCell};

// Every cell, empty ones too, between separators; no line end.
void AppendCells(std::string& text, const DelimitedFormat& format, std::span<const std::string_view> cells) {
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (c > 0) text += format.separator;
    // Guarded before it is escaped, so in CSV =1,2 becomes "'=1,2" with the guard inside the
    // quotes, and in tab-separated text a leading tab still counts as a formula before it turns
    // into a blank.
    if (StartsAFormula(cells[c])) {
      format.appendCell(text, "'" + std::string(cells[c]));
    } else {
      format.appendCell(text, cells[c]);
    }
  }
}

Cells HeaderOf(const DelimitedFormat& format, RowColumns which) {
  Cells header;
  for (const FieldColumn& column : ColumnsOf(which)) header.text[header.count++] = column.key;
  // Replaces just the first five keys; detail and status columns keep theirs. The first name alone
  // tells whether the format has its own header.
  if (!format.header.front().empty()) std::copy(format.header.begin(), format.header.end(), header.text.begin());
  return header;
}

// The added columns' cells of row `row`, or their keys for the header, after the device's own.
void AppendAddedCells(std::string& text, const DelimitedFormat& format, const RowSource& rows,
                      std::optional<std::size_t> row) {
  for (const AddedColumn& column : rows.added) {
    // Row 0 is a device row, so the header is marked by an absent row, not by a number.
    const std::string cell = row ? column.cellAt(*row) : column.key;
    text += format.separator;
    AppendCells(text, format, std::array<std::string_view, 1>{cell});
  }
}

void WriteDelimited(std::ostream& stream, const DelimitedFormat& format, const RowSource& rows) {
  Output out(stream);
  const RowColumns which = ColumnsOf(rows);
  AppendCells(out.text(), format, HeaderOf(format, which).view());
  AppendAddedCells(out.text(), format, rows, std::nullopt);
  out.text() += format.lineEnd;
  std::string interfaces;
  for (std::size_t i = 0; i < rows.count; ++i) {
    // A row that rowAt makes on the spot lives until this statement ends, so the cells that view
    // it must be appended within it.
    AppendCells(out.text(), format, CellsOf(rows.rowAt(i), which, interfaces).view());
    AppendAddedCells(out.text(), format, rows, i);
    out.text() += format.lineEnd;
    out.RowDone();
  }
  out.Flush();
}

// The escape after the backslash for each control character that has a short one.
constexpr std::array<std::pair<char, char>, 5> kShortEscapes{
    {{'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}}};

}  // namespace

// Copies the text in runs: plain marks where the pending run starts, and a character that needs an
// escape ends it. For a"b the quote at index 1 appends a, then \", and sets plain to 2; the last
// append adds b.
void AppendJsonString(std::string& text, std::string_view value) {
  constexpr std::string_view kHex = "0123456789abcdef";
  text += '"';
  std::size_t plain = 0;  // where the text not yet copied begins
  for (std::size_t i = 0; i < value.size(); ++i) {
    // As a signed char a byte from 0x80 up would be negative and pass for a control character;
    // unsigned, the bytes of UTF-8 text are copied as they are.
    const auto byte = static_cast<unsigned char>(value[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    text.append(value, plain, i - plain);
    plain = i + 1;
    text += '\\';
    if (byte >= 0x20) {
      text += value[i];
      continue;
    }
    const auto shortEscape = std::find_if(kShortEscapes.begin(), kShortEscapes.end(),
                                          [&](const auto& escape) { return escape.first == value[i]; });
    if (shortEscape != kShortEscapes.end()) {
      text += shortEscape->second;
    } else {
      text += "u00";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    }
  }
  text.append(value, plain);
  text += '"';
}

namespace {

// How the members of an object are laid out.
struct JsonLayout {
  std::string_view open;
  std::string_view between;
  std::string_view close;
};
// WriteDevicesAsJson removes the close with one pop_back to add more members, so it must stay a
// single character.
constexpr JsonLayout kOneLine{"{", ", ", "}"};
constexpr JsonLayout kMemberALine{"{\n    ", ",\n    ", "\n}\n"};

// Walks cells and columns by the same index, so both must come from the same column choice. The
// column's kind decides how a cell is written: a flag of 5 gives "flag": 5, without quotes.
void AppendJsonObject(std::string& text, const DeviceRow& row, RowColumns which, const JsonLayout& layout) {
  std::string interfaces;
  const Cells cells = CellsOf(row, which, interfaces);
  const std::vector<FieldColumn>& columns = ColumnsOf(which);
  text += layout.open;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c > 0) text += layout.between;
    AppendJsonString(text, columns[c].key);
    text += ": ";
    switch (columns[c].kind) {
      case FieldKind::Text:
        AppendJsonString(text, cells.text[c]);
        break;
      case FieldKind::Number:
        // Digits of our own making; a device that did not say has none.
        text += cells.text[c].empty() ? "null" : cells.text[c];
        break;
      case FieldKind::Names:
        // Taken from the row, not from the joined cell, so each name stays a separate string; no
        // interfaces give [].
        text += '[';
        for (std::size_t i = 0; i < row.interfaces.size(); ++i) {
          if (i > 0) text += ", ";
          AppendJsonString(text, row.interfaces[i]);
        }
        text += ']';
        break;
    }
  }
  text += layout.close;
}

std::string TextOf(void (*write)(std::ostream&, const RowSource&), const std::vector<DeviceRow>& rows) {
  std::ostringstream text;
  write(text, RowsOf(rows));
  return std::move(text).str();
}

}  // namespace

void WriteDevicesAsCsv(std::ostream& out, const RowSource& rows) { WriteDelimited(out, kCsv, rows); }

void WriteDevicesAsJson(std::ostream& stream, const RowSource& rows) {
  Output out(stream);
  const RowColumns which = ColumnsOf(rows);
  out.text() += '[';
  for (std::size_t i = 0; i < rows.count; ++i) {
    // The comma goes before each row but the first, so none is left after the last.
    out.text() += i > 0 ? ",\n  " : "\n  ";
    AppendJsonObject(out.text(), rows.rowAt(i), which, kOneLine);
    // The added columns go in before the object's closing brace.
    out.text().pop_back();
    for (const AddedColumn& column : rows.added) {
      out.text() += kOneLine.between;
      AppendJsonString(out.text(), column.key);
      out.text() += ": ";
      AppendJsonString(out.text(), column.cellAt(i));
    }
    out.text() += kOneLine.close;
    out.RowDone();
  }
  out.text() += rows.count == 0 ? "]\n" : "\n]\n";
  out.Flush();
}

void WriteDevicesAsTable(std::ostream& stream, const RowSource& rows) {
  const RowColumns which = ColumnsOf(rows);
  const std::vector<FieldColumn>& columns = ColumnsOf(which);
  // Widths depend on all rows, so nothing can be written before the last is read. The lines hold
  // views into held, interfaces and added, so these are filled or sized before the first view is
  // taken and not resized later.
  std::vector<DeviceRow> held;
  held.reserve(rows.count);
  for (std::size_t i = 0; i < rows.count; ++i) held.push_back(rows.rowAt(i));
  std::vector<std::string> interfaces(held.size());
  // The added columns' texts, a line each, header first: the cells below view into them.
  std::vector<std::vector<std::string>> added(held.size() + 1);
  for (const AddedColumn& column : rows.added) added.front().push_back(column.caption);
  for (std::size_t i = 0; i < held.size(); ++i) {
    for (const AddedColumn& column : rows.added) added[i + 1].push_back(column.cellAt(i));
  }
  std::vector<std::vector<std::string_view>> lines;
  lines.reserve(held.size() + 1);
  const auto addLine = [&](std::span<const std::string_view> own, const std::vector<std::string>& more) {
    // Copies the views, so the temporary Cells behind own may go once the call returns.
    std::vector<std::string_view>& line = lines.emplace_back(own.begin(), own.end());
    line.insert(line.end(), more.begin(), more.end());
  };
  std::vector<std::string_view> header;
  for (const FieldColumn& column : columns) header.push_back(column.caption);
  addLine(header, added.front());
  for (std::size_t i = 0; i < held.size(); ++i) addLine(CellsOf(held[i], which, interfaces[i]).view(), added[i + 1]);

  std::vector<std::size_t> widths(header.size() + rows.added.size());
  for (const auto& line : lines) {
    for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(line[c]));
  }
  Output out(stream);
  for (const auto& line : lines) {
    for (std::size_t c = 0; c < line.size(); ++c) {
      out.text() += line[c];
      // Padding counts display columns, not bytes, plus a gap of two: a cell 4 wide in a column of
      // 10 gets 8 blanks. The last cell gets none, so lines carry no padding at their end.
      if (c + 1 < line.size()) out.text().append(widths[c] - DisplayWidth(line[c]) + 2, ' ');
    }
    out.text() += '\n';
    out.RowDone();
  }
  out.Flush();
}

std::string DevicesAsCsv(const std::vector<DeviceRow>& rows) { return TextOf(WriteDevicesAsCsv, rows); }

std::string DevicesAsJson(const std::vector<DeviceRow>& rows) { return TextOf(WriteDevicesAsJson, rows); }

std::string DevicesAsTable(const std::vector<DeviceRow>& rows) { return TextOf(WriteDevicesAsTable, rows); }

std::string DevicesAsTabSeparated(const std::vector<DeviceRow>& rows) {
  return TextOf([](std::ostream& out, const RowSource& source) { WriteDelimited(out, kTabSeparated, source); },
                rows);
}

std::string DeviceAsJsonObject(const DeviceRow& row) {
  std::string text;
  AppendJsonObject(text, row, RowColumns::Discovery, kOneLine);
  return text;
}

std::string DeviceAsTabSeparatedLine(const DeviceRow& row) {
  std::string line;
  // Four cells, without the interfaces or a line end; guarding and blanking work as in the full
  // listing.
  AppendCells(line, kTabSeparated, std::array<std::string_view, 4>{row.name, row.ip, row.mac, row.webUrl});
  return line;
}

// One line a column, with the status left out: a device that gave no details still gets the detail
// captions, with blank values.
std::string DeviceAsTable(const DeviceRow& row) {
  const std::vector<FieldColumn>& columns = ColumnsOf(RowColumns::Details);
  std::string interfaces;
  const Cells cells = CellsOf(row, RowColumns::Details, interfaces);
  std::size_t width = 0;
  for (const FieldColumn& column : columns) width = std::max(width, column.caption.size());
  std::string table;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::string caption = std::string(columns[c].caption) + ":";
    // The three extra places are the colon and a gap of two after the longest caption: with a
    // longest of 16, "Name:" is filled up to 19.
    caption.resize(width + 3, ' ');
    table += caption;
    table += cells.text[c];
    table += '\n';
  }
  return table;
}

std::string DeviceAsJson(const DeviceRow& row) {
  std::string text;
  // kMemberALine brings its own line end, so none is added; without details the number fields are
  // null and the other detail fields are empty strings.
  AppendJsonObject(text, row, RowColumns::Details, kMemberALine);
  return text;
}

}  // namespace veltrane
