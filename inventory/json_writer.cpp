// SPDX-License-Identifier: MIT
#include "inventory/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ostream>
#include <utility>

namespace veltrane {

namespace {

// Text passed on to a stream once this much is held.
constexpr std::size_t kPiece = 64 * 1024;

// The escape after the backslash for each control character that has a short one.
constexpr std::array<std::pair<char, char>, 5> kShortEscapes{
    {{'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}}};

void AppendString(std::string& text, std::string_view value) {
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

}  // namespace

JsonWriter::JsonWriter(std::string& text, JsonLayout layout)
    : text_(text), layout_(layout), lineBreak_(",\n" + std::string(layout.itemIndent, ' ')) {}

JsonWriter::JsonWriter(std::ostream& out, JsonLayout layout) : JsonWriter(buffer_, layout) {
  out_ = &out;
  buffer_.reserve(kPiece + kPiece / 4);
}

// The steps every value takes, inline in the calls below: they run for every member of a
// long list.
inline void JsonWriter::BeforeItem() {
  Open& open = open_.back();
  if (ItemsOnLines()) {
    text_.append(lineBreak_, open.empty ? 1 : 0);
  } else if (!open.empty) {
    text_ += ", ";
  }
  open.empty = false;
}

inline void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
  } else if (!open_.empty()) {
    BeforeItem();
  }
}

inline void JsonWriter::ValueDone() {
  if (open_.empty()) text_ += '\n';
  if (out_ != nullptr && (open_.empty() || text_.size() >= kPiece)) {
    out_->write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }
}

JsonWriter& JsonWriter::Begin(char bracket) {
  BeforeValue();
  text_ += bracket;
  open_.emplace_back();
  return *this;
}

JsonWriter& JsonWriter::End(char bracket) {
  if (ItemsOnLines() && !open_.back().empty) text_ += '\n';
  text_ += bracket;
  open_.pop_back();
  ValueDone();
  return *this;
}

JsonWriter& JsonWriter::BeginObject() { return Begin('{'); }
JsonWriter& JsonWriter::EndObject() { return End('}'); }
JsonWriter& JsonWriter::BeginArray() { return Begin('['); }
JsonWriter& JsonWriter::EndArray() { return End(']'); }

JsonWriter& JsonWriter::Key(std::string_view key) {
  BeforeItem();
  AppendString(text_, key);
  text_ += ": ";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  BeforeValue();
  AppendString(text_, text);
  ValueDone();
  return *this;
}

JsonWriter& JsonWriter::Number(std::int64_t value) {
  BeforeValue();
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  text_.append(digits.data(), end);
  ValueDone();
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  text_ += value ? "true" : "false";
  ValueDone();
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  text_ += "null";
  ValueDone();
  return *this;
}

}  // namespace veltrane
