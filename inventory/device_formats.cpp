// SPDX-License-Identifier: MIT
#include "inventory/device_formats.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <string_view>
#include <utility>

#include "inventory/display_text.h"

namespace veltrane {

namespace {

constexpr std::size_t kColumns = 5;
using CellTexts = std::array<std::string, kColumns>;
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

// A spreadsheet runs a cell that starts so as a formula; after a "'" it reads it as text.
bool StartsAFormula(std::string_view cell) {
  return !cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos;
}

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

void WriteDelimited(std::ostream& stream, const DelimitedFormat& format, const RowSource& rows) {
  Output out(stream);
  AppendCells(out.text(), format, format.header);
  out.text() += format.lineEnd;
  std::string interfaces;
  for (std::size_t i = 0; i < rows.count; ++i) {
    AppendCells(out.text(), format, CellsOf(rows.rowAt(i), interfaces));
    out.text() += format.lineEnd;
    out.RowDone();
  }
  out.Flush();
}

// The escape after the backslash for each control character that has a short one.
constexpr std::array<std::pair<char, char>, 5> kShortEscapes{
    {{'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}}};

}  // namespace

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

namespace {

struct JsonField {
  std::string_view key;  // with what comes before it
  std::string DeviceRow::*text;
};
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
    out.RowDone();
  }
  out.text() += rows.count == 0 ? "]\n" : "\n]\n";
  out.Flush();
}

void WriteDevicesAsTable(std::ostream& stream, const RowSource& rows) {
  std::vector<CellTexts> lines{{"Name", "IP address", "MAC address", "Web address", "Interfaces"}};
  lines.reserve(rows.count + 1);
  for (std::size_t i = 0; i < rows.count; ++i) {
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
  return TextOf([](std::ostream& out, const RowSource& source) { WriteDelimited(out, kTabSeparated, source); },
                rows);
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
