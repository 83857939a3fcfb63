// SPDX-License-Identifier: MIT
#include "inventory/device_table.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <utility>

#include "inventory/display_text.h"
#include "inventory/mac_text.h"
#include "inventory/web_address.h"

namespace veltrane {

namespace {

// Turns listed devices into rows of text and writes them as CSV, tab-separated text, JSON or an
// aligned table. The writers take their rows from a RowSource, which makes row i on request, and
// collect text in an Output that passes it to the stream in large pieces. The table alone gathers
// all rows first, since it needs the column widths. The functions returning a whole list as a
// string run the same writers on a string stream. Headers, cells and widths of the delimited texts
// and the table share one order of five columns.
constexpr std::size_t kColumns = 5;
using CellTexts = std::array<std::string, kColumns>;
using Cells = std::array<std::string_view, kColumns>;

// Adds to what `text` already holds, so a caller that wants the names alone must pass an empty
// string.
void AppendJoined(std::string& text, const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += names[i];
  }
}

// A row's cells in column order; the joined interface names are kept in `interfaces`.
Cells CellsOf(const DeviceRow& row, std::string& interfaces) {
  // The caller reuses one string for all rows, so the names of the row before must go first.
  interfaces.clear();
  AppendJoined(interfaces, row.interfaces);
  // The cells are views into `row` and `interfaces`, so both must stay alive and unchanged while
  // the cells are in use.
  return {row.name, row.ip, row.mac, row.webUrl, interfaces};
}

// The workstation's interface names by kernel index, each made plain once for all the rows:
// an interface name is text the tool did not write either.
class InterfaceNames {
 public:
  // The names are copied in plain form, so the object does not depend on the vector afterwards.
  explicit InterfaceNames(const std::vector<LocalInterface>& interfaces) {
    for (const LocalInterface& interface : interfaces) {
      names_.emplace_back(interface.index, DisplayText(interface.name, TextEnd::AtZero));
    }
  }

  std::string NameOf(unsigned index) const {
    const auto found = std::find_if(names_.begin(), names_.end(),
                                    [&](const auto& named) { return named.first == index; });
    // An interface gone since the reply came in is still worth telling apart from none.
    return found != names_.end() ? found->second : "#" + std::to_string(index);
  }

 private:
  std::vector<std::pair<unsigned, std::string>> names_;
};

// `index` is not checked and must be below the list's size. A record without a web address gets an
// empty `webUrl`.
DeviceRow RowAt(const DeviceList& devices, std::size_t index, const InterfaceNames& names) {
  const DeviceRecord& record = devices[index];
  DeviceRow row;
  row.name = DisplayText(record.name);
  row.ip = DisplayText(record.ipAddress);
  row.mac = MacText(record.mac);
  row.webUrl = WebPageAddress(record).value_or("");
  for (const unsigned heardOn : devices.HeardOn(index)) row.interfaces.push_back(names.NameOf(heardOn));
  return row;
}

RowSource RowsOf(const std::vector<DeviceRow>& rows) {
  // The vector is held by reference and must outlive the source.
  return {rows.size(), [&rows](std::size_t i) { return rows[i]; }};
}

// Text on its way to a stream, handed over in large pieces: a write for every row would cost
// more than making the row.
class Output {
 public:
  // The row that fills a piece is finished before the flush, so the reserve is 64 KiB and a
  // quarter more, 80 KiB: a row may run up to 16 KiB past the mark without a reallocation.
  explicit Output(std::ostream& out) : out_(out) { text_.reserve(kPiece + kPiece / 4); }
  // A copy would carry the same pending text to the same stream and write it twice.
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  std::string& text() { return text_; }
  // Called after each row: passes the text on once a piece is full.
  void RowDone() {
    if (text_.size() >= kPiece) Flush();
  }
  // No destructor does this, so each writer must call it at its end, or the text gathered since
  // the last full piece is lost.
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
  Cells header;
  char separator;
  std::string_view lineEnd;
  // Must only append: `text` already holds earlier cells and rows.
  void (*appendCell)(std::string& text, std::string_view cell);  // escaped as the format needs
};

void AppendCsvCell(std::string& text, std::string_view cell) {
  const bool quoted = std::any_of(cell.begin(), cell.end(),
                                  [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
  if (!quoted) {
    text += cell;
    return;
  }
  text += '"';
  for (const char c : cell) {
    // An inner quote is doubled, so the cell a"b is written as "a""b".
    if (c == '"') text += '"';
    text += c;
  }
  text += '"';
}

// A tab or line break inside a cell would split it.
void AppendTabSeparatedCell(std::string& text, std::string_view cell) {
  // Only the part appended from here on is changed; the text before it holds separators and line
  // ends that must stay.
  const std::size_t start = text.size();
  text += cell;
  std::replace_if(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                  [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
}

constexpr DelimitedFormat kCsv{{"name", "ip", "mac", "web_url", "interfaces"}, ',', "\r\n", AppendCsvCell};
constexpr DelimitedFormat kTabSeparated{
    {"name", "IP", "MAC", "web address", "interfaces"}, '\t', "\n", AppendTabSeparatedCell};

// A spreadsheet runs a cell that starts so as a formula; after a "'" it reads it as text.
bool StartsAFormula(std::string_view cell) {
  // The test for an empty cell comes first because front() needs at least one character.
  return !cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos;
}

// Every cell, empty ones too, between separators; no line end.
template <std::size_t N>
void AppendCells(std::string& text, const DelimitedFormat& format, const std::array<std::string_view, N>& cells) {
  for (std::size_t c = 0; c < N; ++c) {
    if (c > 0) text += format.separator;
    // The "'" is put on before the format's own escaping, so that it ends up inside the quotes:
    // =1,2 is written in CSV as "'=1,2".
    if (StartsAFormula(cells[c])) {
      format.appendCell(text, "'" + std::string(cells[c]));
    } else {
      format.appendCell(text, cells[c]);
    }
  }
}

void WriteDelimited(std::ostream& stream, const DelimitedFormat& format, const RowSource& rows) {
  Output out(stream);
  AppendCells(out.text(), format, format.header);
  out.text() += format.lineEnd;
  std::string interfaces;
  for (std::size_t i = 0; i < rows.count; ++i) {
    // The row is a temporary that lives until the end of this statement, just long enough for
    // AppendCells to read the views into it.
    AppendCells(out.text(), format, CellsOf(rows.rowAt(i), interfaces));
    out.text() += format.lineEnd;
    out.RowDone();
  }
  out.Flush();
}

// Copies stretches of ordinary bytes whole and stops only at a quote, a backslash or a control
// character.
void AppendJsonString(std::string& text, std::string_view value) {
  constexpr std::string_view kHex = "0123456789abcdef";
  text += '"';
  std::size_t plain = 0;  // where the text not yet copied begins
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Without the unsigned type, bytes of 0x80 and above in UTF-8 text could be negative and be
    // taken for control characters.
    const auto byte = static_cast<unsigned char>(value[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    text.append(value, plain, i - plain);
    plain = i + 1;
    if (byte >= 0x20) {
      text += '\\';
      text += value[i];
    } else {
      text += "\\u00";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    }
  }
  // After an escaped last character `plain` equals the size, and this appends nothing.
  text.append(value, plain);
  text += '"';
}

struct JsonField {
  std::string_view key;  // with what comes before it
  std::string DeviceRow::*text;
};
// Each key carries the punctuation before it, so the loop needs no case for the first one. The
// entry with the opening brace must therefore stay first.
constexpr std::array<JsonField, 4> kJsonFields{{
    {"{\"name\": ", &DeviceRow::name},
    {", \"ip\": ", &DeviceRow::ip},
    {", \"mac\": ", &DeviceRow::mac},
    {", \"webUrl\": ", &DeviceRow::webUrl},
}};

void AppendJsonObject(std::string& text, const DeviceRow& row) {
  for (const JsonField& field : kJsonFields) {
    text += field.key;
    AppendJsonString(text, row.*field.text);
  }
  text += ", \"interfaces\": [";
  for (std::size_t i = 0; i < row.interfaces.size(); ++i) {
    if (i > 0) text += ", ";
    AppendJsonString(text, row.interfaces[i]);
  }
  text += "]}";
}


std::string TextOf(void (*write)(std::ostream&, const RowSource&), const std::vector<DeviceRow>& rows) {
  std::ostringstream text;
  write(text, RowsOf(rows));
  // On a moved stream str() can hand over its buffer instead of copying the text.
  return std::move(text).str();
}

}  // namespace

std::vector<DeviceRow> DeviceRows(const DeviceList& devices,
                                  const std::vector<LocalInterface>& interfaces) {
  const InterfaceNames names(interfaces);
  std::vector<DeviceRow> rows;
  rows.reserve(devices.size());
  for (std::size_t i = 0; i < devices.size(); ++i) rows.push_back(RowAt(devices, i, names));
  return rows;
}

DeviceRow DeviceRowAt(const DeviceList& devices, std::size_t index,
                      const std::vector<LocalInterface>& interfaces) {
  return RowAt(devices, index, InterfaceNames(interfaces));
}

RowSource RowsOf(const DeviceList& devices, const std::vector<LocalInterface>& interfaces) {
  // The names travel inside the function, the list only by reference; the count is fixed at this
  // call, so the list must not shrink before the rows are written.
  return {devices.size(), [&devices, names = InterfaceNames(interfaces)](std::size_t i) {
            return RowAt(devices, i, names);
          }};
}

std::string JoinedInterfaces(const std::vector<std::string>& names) {
  std::string joined;
  AppendJoined(joined, names);
  return joined;
}

std::string JoinedInterfaces(const DeviceRow& row) { return JoinedInterfaces(row.interfaces); }

void WriteDevicesAsCsv(std::ostream& out, const RowSource& rows) { WriteDelimited(out, kCsv, rows); }

void WriteDevicesAsJson(std::ostream& stream, const RowSource& rows) {
  Output out(stream);
  out.text() += '[';
  for (std::size_t i = 0; i < rows.count; ++i) {
    // The comma goes before each object but the first, so none trails after the last.
    out.text() += i > 0 ? ",\n  " : "\n  ";
    AppendJsonObject(out.text(), rows.rowAt(i));
    out.RowDone();
  }
  // No rows give [] on one line; otherwise the closing bracket gets its own line.
  out.text() += rows.count == 0 ? "]\n" : "\n]\n";
  out.Flush();
}

void WriteDevicesAsTable(std::ostream& stream, const RowSource& rows) {
  // The header is the first line, so its captions count towards the widths too.
  std::vector<CellTexts> lines{{"Name", "IP address", "MAC address", "Web address", "Interfaces"}};
  lines.reserve(rows.count + 1);
  for (std::size_t i = 0; i < rows.count; ++i) {
    // Not const, so that the texts can be moved into the line instead of copied.
    DeviceRow row = rows.rowAt(i);
    std::string interfaces = JoinedInterfaces(row);
    lines.push_back({std::move(row.name), std::move(row.ip), std::move(row.mac), std::move(row.webUrl),
                     std::move(interfaces)});
  }
  std::array<std::size_t, kColumns> widths{};
  for (const CellTexts& line : lines) {
    for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], DisplayWidth(line[c]));
  }
  Output out(stream);
  for (const CellTexts& line : lines) {
    for (std::size_t c = 0; c < kColumns; ++c) {
      out.text() += line[c];
      // The width is the largest DisplayWidth in the column, so the subtraction cannot go below
      // zero. A cell 4 wide in a column of 10 gets 10 - 4 + 2 = 8 blanks; the last column gets
      // none.
      if (c + 1 < kColumns) out.text().append(widths[c] - DisplayWidth(line[c]) + 2, ' ');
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
  // A lambda without captures converts to the plain function pointer that TextOf takes, and it
  // fixes the format.
  return TextOf([](std::ostream& out, const RowSource& source) { WriteDelimited(out, kTabSeparated, source); },
                rows);
}

std::string DeviceAsTabSeparatedLine(const DeviceRow& row) {
  std::string line;
  // Four cells instead of five leave the interfaces out, while the "'" and the blanks for tabs and
  // line breaks apply as in the full list.
  AppendCells(line, kTabSeparated, std::array<std::string_view, 4>{row.name, row.ip, row.mac, row.webUrl});
  return line;
}

}  // namespace veltrane
