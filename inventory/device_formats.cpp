// SPDX-License-Identifier: MIT
#include "inventory/device_formats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>
#include <utility>

#include "inventory/csv.h"
#include "inventory/display_text.h"
#include "inventory/json_writer.h"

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

// Digits of our own making; a device that did not say has none.
void WriteNumber(JsonWriter& json, std::string_view digits) {
  std::int64_t value = 0;
  if (digits.empty() || std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc()) {
    json.Null();
  } else {
    json.Number(value);
  }
}

// A row's members in the order of its columns, into the object `json` has open.
void WriteMembers(JsonWriter& json, const DeviceRow& row, RowColumns which) {
  std::string interfaces;
  const Cells cells = CellsOf(row, which, interfaces);
  const std::vector<FieldColumn>& columns = ColumnsOf(which);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    json.Key(columns[c].key);
    switch (columns[c].kind) {
      case FieldKind::Text:
        json.String(cells.text[c]);
        break;
      case FieldKind::Number:
        WriteNumber(json, cells.text[c]);
        break;
      case FieldKind::Names:
        json.BeginArray();
        for (const std::string& name : row.interfaces) json.String(name);
        json.EndArray();
        break;
    }
  }
}

// The list: an object a line. `show`: a member a line.
constexpr JsonLayout kListLayout{.itemIndent = 2};
constexpr JsonLayout kDeviceLayout{.itemIndent = 4};

std::string TextOf(void (*write)(std::ostream&, const RowSource&), const std::vector<DeviceRow>& rows) {
  std::ostringstream text;
  write(text, RowsOf(rows));
  return std::move(text).str();
}

}  // namespace

void WriteDevicesAsCsv(std::ostream& out, const RowSource& rows) { WriteDelimited(out, kCsv, rows); }

void WriteDevicesAsTabSeparated(std::ostream& out, const RowSource& rows) { WriteDelimited(out, kTabSeparated, rows); }

void WriteDevicesAsJson(std::ostream& out, const RowSource& rows) {
  JsonWriter json(out, kListLayout);
  const RowColumns which = ColumnsOf(rows);
  json.BeginArray();
  for (std::size_t i = 0; i < rows.count; ++i) {
    json.BeginObject();
    WriteMembers(json, rows.rowAt(i), which);
    for (const AddedColumn& column : rows.added) json.Key(column.key).String(column.cellAt(i));
    json.EndObject();
  }
  json.EndArray();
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
  return TextOf(WriteDevicesAsTabSeparated, rows);
}

void WriteDeviceMembers(JsonWriter& json, const DeviceRow& row) { WriteMembers(json, row, RowColumns::Discovery); }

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
  JsonWriter json(text, kDeviceLayout);
  json.BeginObject();
  WriteMembers(json, row, RowColumns::Details);
  json.EndObject();
  return text;
}

}  // namespace veltrane
