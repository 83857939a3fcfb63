// SPDX-License-Identifier: MIT
#pragma once

// Lists written as CSV or as tab-separated lines, read back into records here, with readers
// written from the formats' rules rather than with the code under test.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace veltrane::fakes {

using Record = std::vector<std::string>;

// RFC 4180: records end in CRLF, a field in double quotes may hold commas, CRLF and doubled
// quotes. Nothing for text that breaks those rules.
inline std::optional<std::vector<Record>> ParseCsv(const std::string& text) {
  std::vector<Record> records;
  Record record;
  std::string field;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      for (++i;; ++i) {
        if (i >= text.size()) return std::nullopt;
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else if (text[i] == '"') {
          ++i;
          break;
        } else {
          field += text[i];
        }
      }
    }
    while (i < text.size() && text[i] != ',' && text[i] != '\r') {
      if (text[i] == '"' || text[i] == '\n') return std::nullopt;
      field += text[i++];
    }
    record.push_back(std::move(field));
    field.clear();
    if (i < text.size() && text[i] == ',') {
      ++i;
      continue;
    }
    if (text.compare(i, 2, "\r\n") != 0) return std::nullopt;
    i += 2;
    records.push_back(std::move(record));
    record.clear();
  }
  return records;
}

// Fields between tabs; lines end in LF, the last one too unless `lastEnds` is false. Nothing
// for text holding a CR, or whose last line does not end as said.
inline std::optional<std::vector<Record>> ParseTabSeparated(const std::string& text, bool lastEnds = true) {
  if (text.find('\r') != std::string::npos) return std::nullopt;
  if (lastEnds != (!text.empty() && text.back() == '\n')) return std::nullopt;
  std::vector<Record> records;
  Record record(1);
  for (const char c : text) {
    if (c == '\t') {
      record.emplace_back();
    } else if (c == '\n') {
      records.push_back(std::move(record));
      record.assign(1, {});
    } else {
      record.back() += c;
    }
  }
  if (!lastEnds) records.push_back(std::move(record));
  return records;
}

}  // namespace veltrane::fakes
