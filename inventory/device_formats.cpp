// SPDX-License-Identifier: MIT
#include "inventory/device_formats.h"

#include <algorithm>
#include <array>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include "inventory/csv.h"
#include "inventory/display_text.h"

namespace veltrane {

namespace {

constexpr std::size_t kColumns = 5;  // the device's own; added columns follow
using Cells = std::array<std::string_view, kColumns>;

// A row's cells in column order; the joined interface names are kept in `interfaces`.
Cells CellsOf(const DeviceRow& row, std::string& interfaces) {
  interfaces = JoinedInterfaces(row);
  return {row.name, row.ip, row.mac, row.webUrl, interfaces};
}

// Text on its way to a stream, handed over in large pieces: a write for every row would cost
// more than making the row.
class Output {
 public:
  explicit Output(std::ostream& out) : out_(out) { text_.reserve(kPiece + kPiece / 4); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  std::string& text() { return text_; }
  // Called after each row: passes the text on once a piece is full.
  void RowDone() {
    if (text_.size() >= kPiece) Flush();
  }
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
  void (*appendCell)(std::string& text, std::string_view cell);  // escaped as the format needs
};

// A tab or line break inside a cell would split it.
void AppendTabSeparatedCell(std::string& text, std::string_view cell) {
  const std::size_t start = text.size();
  text += cell;
  std::replace_if(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                  [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
}

constexpr DelimitedFormat kCsv{{"name", "ip", "mac", "web_url", "interfaces"}, ',', "\r\n", AppendCsvCell};
constexpr DelimitedFormat kTabSeparated{
    {"name", "IP", "MAC", "web address", "interfaces"}, '\t', "\n", AppendTabSeparatedCell};

// Every cell, empty ones too, between separators; no line end.
template <std::size_t N>
void AppendCells(std::string& text, const DelimitedFormat& format, const std::array<std::string_view, N>& cells) {
  for (std::size_t c = 0; c < N; ++c) {
    if (c > 0) text += format.separator;
    if (StartsAFormula(cells[c])) {
      format.appendCell(text, "'" + std::string(cells[c]));
    } else {
      format.appendCell(text, cells[c]);
    }
  }
}

// The added columns' cells of `row`, or their keys for the header, after the device's own.
void AppendAddedCells(std::string& text, const DelimitedFormat& format, const RowSource& rows,
                      std::optional<std::size_t> row) {
  for (const AddedColumn& column : rows.added) {
    const std::string cell = row ? column.cellAt(*row) : column.key;
    text += format.separator;
    AppendCells(text, format, std::array<std::string_view, 1>{cell});
  }
}

void WriteDelimited(std::ostream& stream, const DelimitedFormat& format, const RowSource& rows) {
  Output out(stream);
  AppendCells(out.text(), format, format.header);
  AppendAddedCells(out.text(), format, rows, std::nullopt);
  out.text() += format.lineEnd;
  std::string interfaces;
  for (std::size_t i = 0; i < rows.count; ++i) {
    AppendCells(out.text(), format, CellsOf(rows.rowAt(i), interfaces));
    AppendAddedCells(out.text(), format, rows, i);
    out.text() += format.lineEnd;
    out.RowDone();
  }
  out.Flush();
}

// The escape after the backslash for each control character that has a short one.
constexpr std::array<std::pair<char, char>, 5> kShortEscapes{
    {{'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}}};

// The text must be UTF-8, as every text made plain is.
void AppendJsonString(std::string& text, std::string_view value) {
  constexpr std::string_view kHex = "0123456789abcdef";
  text += '"';
  std::size_t plain = 0;  // where the text not yet copied begins
  for (std::size_t i = 0; i < value.size(); ++i) {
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

struct JsonField {
  std::string_view key;  // with what comes before it
  std::string DeviceRow::*text;
};
constexpr std::array<JsonField, 4> kJsonFields{{
    {"{\"name\": ", &DeviceRow::name},
    {", \"ip\": ", &DeviceRow::ip},
    {", \"mac\": ", &DeviceRow::mac},
    {", \"web_url\": ", &DeviceRow::webUrl},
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
  return std::move(text).str();
}

}  // namespace

void WriteDevicesAsCsv(std::ostream& out, const RowSource& rows) { WriteDelimited(out, kCsv, rows); }

void WriteDevicesAsJson(std::ostream& stream, const RowSource& rows) {
  Output out(stream);
  out.text() += '[';
  for (std::size_t i = 0; i < rows.count; ++i) {
    out.text() += i > 0 ? ",\n  " : "\n  ";
    AppendJsonObject(out.text(), rows.rowAt(i));
    // The added columns go in before the object's closing brace.
    out.text().pop_back();
    for (const AddedColumn& column : rows.added) {
      out.text() += ", ";
      AppendJsonString(out.text(), column.key);
      out.text() += ": ";
      AppendJsonString(out.text(), column.cellAt(i));
    }
    out.text() += '}';
    out.RowDone();
  }
  out.text() += rows.count == 0 ? "]\n" : "\n]\n";
  out.Flush();
}

void WriteDevicesAsTable(std::ostream& stream, const RowSource& rows) {
  const std::size_t columns = kColumns + rows.added.size();
  std::vector<std::vector<std::string>> lines{{"Name", "IP address", "MAC address", "Web address", "Interfaces"}};
  for (const AddedColumn& column : rows.added) lines.front().push_back(column.caption);
  lines.reserve(rows.count + 1);
  for (std::size_t i = 0; i < rows.count; ++i) {
    DeviceRow row = rows.rowAt(i);
    std::string interfaces = JoinedInterfaces(row);
    std::vector<std::string>& line = lines.emplace_back();
    line.reserve(columns);
    for (std::string* cell : {&row.name, &row.ip, &row.mac, &row.webUrl, &interfaces}) line.push_back(std::move(*cell));
    for (const AddedColumn& column : rows.added) line.push_back(column.cellAt(i));
  }
  std::vector<std::size_t> widths(columns);
  for (const std::vector<std::string>& line : lines) {
    for (std::size_t c = 0; c < columns; ++c) widths[c] = std::max(widths[c], DisplayWidth(line[c]));
  }
  Output out(stream);
  for (const std::vector<std::string>& line : lines) {
    for (std::size_t c = 0; c < columns; ++c) {
      out.text() += line[c];
      if (c + 1 < columns) out.text().append(widths[c] - DisplayWidth(line[c]) + 2, ' ');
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
  AppendJsonObject(text, row);
  return text;
}

std::string DeviceAsTabSeparatedLine(const DeviceRow& row) {
  std::string line;
  AppendCells(line, kTabSeparated, std::array<std::string_view, 4>{row.name, row.ip, row.mac, row.webUrl});
  return line;
}

std::string DetailsAsTable(const std::vector<DetailField>& fields) {
  std::size_t width = 0;
  for (const DetailField& field : fields) width = std::max(width, field.caption.size());
  std::string table;
  for (const DetailField& field : fields) {
    std::string caption = std::string(field.caption) + ":";
    caption.resize(width + 3, ' ');
    table += caption + field.text + "\n";
  }
  return table;
}

std::string DetailsAsJson(const std::vector<DetailField>& fields) {
  // Sorted, a key is found at the same place whatever the window's order of the fields.
  std::vector<const DetailField*> byKey;
  for (const DetailField& field : fields) byKey.push_back(&field);
  std::stable_sort(byKey.begin(), byKey.end(),
                   [](const DetailField* a, const DetailField* b) { return a->key < b->key; });
  std::string text = "{\n";
  for (std::size_t i = 0; i < byKey.size(); ++i) {
    const DetailField& field = *byKey[i];
    text += "    ";
    AppendJsonString(text, field.key);
    text += ": ";
    if (field.number) {
      text += std::to_string(*field.number);
    } else {
      AppendJsonString(text, field.text);
    }
    text += i + 1 < byKey.size() ? ",\n" : "\n";
  }
  return text + "}\n";
}

}  // namespace veltrane
