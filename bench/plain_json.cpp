// SPDX-License-Identifier: MIT
#include "bench/plain_json.h"

namespace {

// Writes a row as one JSON object on the end of `out`, which is never cleared first.
// AppendPlainJson sets the braces, commas and brackets around the fields and passes each key and
// text through AppendText, which adds the quotes and the escapes.
void AppendText(const std::string& text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    // The byte is taken unsigned because plain char may be signed: 0xC3, the start of a UTF-8
    // letter, would be -61 there, fall below 0x20 and be escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

void AppendPlainJson(const PlainRow& row, std::string& out) {
  out += '{';
  for (const PlainField& field : row) {
    // The first element is told by its address, which needs no counter and holds when two fields
    // are equal.
    if (&field != &row.front()) out += ", ";
    AppendText(field.key, out);
    out += ": ";
    // Without `list` the texts stand bare after the key, so such a field needs exactly one text
    // for the JSON to be valid.
    if (field.list) out += '[';
    for (const std::string& text : field.texts) {
      if (&text != &field.texts.front()) out += ", ";
      AppendText(text, out);
    }
    if (field.list) out += ']';
  }
  out += "}";
}
