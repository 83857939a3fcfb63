// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

// How a JSON text is laid out. In every layout a member is `"key": value`, an empty object
// or array is `{}` or `[]`, and a whole value ends with a line end, so that values written
// one after another are JSON Lines.
struct JsonLayout {
  // The items of the outermost object or array one a line, indented by this many blanks;
  // 0 writes everything on one line. Objects and arrays inside it are on one line, their
  // items apart by ", ".
  std::size_t itemIndent = 0;
};

// Writes JSON in the order it is given: members and items as written, each string quoted and
// escaped here and nowhere else. A string goes out byte for byte, with `"` and `\` escaped,
// the short escapes \b \f \n \r \t and \u00XX for the other control characters; that its
// bytes are UTF-8 is the caller's care (every text made plain is).
//
// The caller keeps to JSON's grammar: in an object a Key before each value, Begin and End in
// pairs.
class JsonWriter {
 public:
  // Appends to `text`.
  explicit JsonWriter(std::string& text, JsonLayout layout = {});
  // Writes to `out` in large pieces, and what is left once a whole value has been written: a
  // write for every value would cost more than making it.
  explicit JsonWriter(std::ostream& out, JsonLayout layout = {});
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The key of the open object's next member, whose value comes next.
  JsonWriter& Key(std::string_view key);

  JsonWriter& String(std::string_view text);
  JsonWriter& Number(std::int64_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

 private:
  // An object or array begun and not yet ended.
  struct Open {
    bool empty = true;
  };

  // The separator, line break and indent due before an item of the innermost open container.
  void BeforeItem();
  // Before a value: an item's separator in an array; nothing after a key or at the top.
  void BeforeValue();
  JsonWriter& Begin(char bracket);
  JsonWriter& End(char bracket);
  // After a whole value: the line end of a value at the top, and a piece passed on.
  void ValueDone();
  bool ItemsOnLines() const { return open_.size() == 1 && layout_.itemIndent > 0; }

  std::string buffer_;  // the text on its way to `out_`
  std::string& text_;
  std::ostream* out_ = nullptr;
  JsonLayout layout_;
  std::string lineBreak_;  // before an item on a line of its own, the comma for all but the first
  std::vector<Open> open_;
  bool afterKey_ = false;
};

}  // namespace veltrane
