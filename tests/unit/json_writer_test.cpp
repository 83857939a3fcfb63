// SPDX-License-Identifier: MIT
#include "inventory/json_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace veltrane {
namespace {

// What a case writes, in the layout it names, and the text written out by hand.
struct WriterCase {
  const char* name;
  JsonLayout layout;
  // Called twice for each case, once for each kind of output, so it must write the same calls
  // every time and keep no state of its own.
  std::function<void(JsonWriter&)> write;
  // Includes the line end that the writer puts after each value at the top level.
  std::string text;

  friend void PrintTo(const WriterCase& test, std::ostream* out) { *out << test.name; }
};

class JsonWriterTest : public ::testing::TestWithParam<WriterCase> {};

TEST_P(JsonWriterTest, writesTheTextToAStringAndToAStream) {
  std::string text;
  JsonWriter toText(text, GetParam().layout);
  GetParam().write(toText);
  // Read while the writer is still alive: the text has to be complete as soon as the top value is
  // closed, not only once the writer is destroyed.
  EXPECT_EQ(text, GetParam().text);

  std::ostringstream stream;
  JsonWriter toStream(stream, GetParam().layout);
  GetParam().write(toStream);
  // The same holds for the stream. Whatever the writer holds back must have been passed on when
  // the outermost value ended.
  EXPECT_EQ(stream.str(), GetParam().text);
}

// Without an indent, a value at the top takes one line, with ", " between items and ": " after
// keys.
constexpr JsonLayout kOneLine{};
// An indent puts each item of the outermost array or object on a line of its own, after that many
// spaces. Anything nested deeper stays on its item's line.
constexpr JsonLayout kIndentTwo{.itemIndent = 2};
constexpr JsonLayout kIndentFour{.itemIndent = 4};

// {"a": [1, {"b": []}, {}], "c": {"d": [[]]}}
void Nested(JsonWriter& json) {
  // The calls chain because each returns the writer. They name only the structure; commas, colons
  // and spaces are the writer's work, so it must know at every level whether an item came before.
  json.BeginObject().Key("a").BeginArray().Number(1).BeginObject().Key("b").BeginArray().EndArray().EndObject();
  // An empty object after a filled one, then the end of "a". Returning to the outer object must
  // bring back its own state, so that "c" gets a comma.
  json.BeginObject().EndObject().EndArray();
  // Arrays directly inside each other, where the inner one is empty and takes no space or line
  // break.
  json.Key("c").BeginObject().Key("d").BeginArray().BeginArray().EndArray().EndArray().EndObject();
  json.EndObject();
}

// Two rows of a list: an object each, with an array inside.
void TwoRows(JsonWriter& json) {
  json.BeginArray();
  // Leaves the row's object open; the next line closes it.
  json.BeginObject().Key("name").String("A").Key("interfaces").BeginArray().String("eth0").String("lo").EndArray();
  json.EndObject();
  json.BeginObject().Key("name").String("B").Key("interfaces").BeginArray().EndArray().EndObject();
  json.EndArray();
}

// One value a line, as JSON Lines.
void TwoLines(JsonWriter& json) {
  // Closing the outermost value ends the line and makes the writer ready for another value, which
  // starts without a comma.
  json.BeginObject().Key("event").String("gone").EndObject();
  json.BeginArray().Null().EndArray();
}

// Each layout is tried with empty, nested and single values. Empty containers stay "[]" or "{}"
// even with an indent, because line breaks belong to items. A lone number has no items, so the
// indent does nothing to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonWriterTest,
    ::testing::Values(
        WriterCase{"emptyObject", kOneLine, [](JsonWriter& json) { json.BeginObject().EndObject(); }, "{}\n"},
        WriterCase{"emptyArray", kOneLine, [](JsonWriter& json) { json.BeginArray().EndArray(); }, "[]\n"},
        WriterCase{"aStringAlone", kOneLine, [](JsonWriter& json) { json.String("ok"); }, "\"ok\"\n"},
        WriterCase{"everyKindOfValue", kOneLine,
                   [](JsonWriter& json) {
                     // The empty string is written as "" and not left out, and it still counts as
                     // the value of its key.
                     json.BeginObject().Key("s").String("x").Key("empty").String("").Key("n").Number(255);
                     json.Key("negative").Number(-12).Key("zero").Number(0).Key("yes").Bool(true);
                     json.Key("no").Bool(false).Key("none").Null().EndObject();
                   },
                   "{\"s\": \"x\", \"empty\": \"\", \"n\": 255, \"negative\": -12, \"zero\": 0, \"yes\": true, "
                   "\"no\": false, \"none\": null}\n"},
        WriterCase{"nested", kOneLine, Nested, "{\"a\": [1, {\"b\": []}, {}], \"c\": {\"d\": [[]]}}\n"},
        WriterCase{"itemsInOrderWritten", kOneLine,
                   [](JsonWriter& json) {
                     // The keys are neither sorted nor merged: "z" appears twice in the result.
                     // The writer does not look for duplicates, so avoiding them is up to the
                     // caller.
                     json.BeginObject().Key("z").Number(1).Key("a").Number(2).Key("z").Number(3).EndObject();
                   },
                   "{\"z\": 1, \"a\": 2, \"z\": 3}\n"},
        WriterCase{"listOneLine", kOneLine, TwoRows,
                   "[{\"name\": \"A\", \"interfaces\": [\"eth0\", \"lo\"]}, {\"name\": \"B\", \"interfaces\": []}]\n"},
        WriterCase{"listAnObjectALine", kIndentTwo, TwoRows,
                   "[\n"
                   "  {\"name\": \"A\", \"interfaces\": [\"eth0\", \"lo\"]},\n"
                   "  {\"name\": \"B\", \"interfaces\": []}\n"
                   "]\n"},
        WriterCase{"emptyListAnObjectALine", kIndentTwo, [](JsonWriter& json) { json.BeginArray().EndArray(); },
                   "[]\n"},
        WriterCase{"oneObjectALine", kIndentTwo,
                   [](JsonWriter& json) { json.BeginArray().BeginObject().EndObject().EndArray(); }, "[\n  {}\n]\n"},
        WriterCase{"aMemberALine", kIndentFour,
                   [](JsonWriter& json) {
                     // The array under "interfaces" and the object under "more" stay on their
                     // member's line, as only the outermost object's members are broken into
                     // lines.
                     json.BeginObject().Key("name").String("A").Key("interfaces").BeginArray().String("eth0");
                     json.String("lo").EndArray().Key("flag").Null().Key("more").BeginObject().Key("b").Bool(true);
                     json.Key("c").BeginArray().EndArray().EndObject().EndObject();
                   },
                   "{\n"
                   "    \"name\": \"A\",\n"
                   "    \"interfaces\": [\"eth0\", \"lo\"],\n"
                   "    \"flag\": null,\n"
                   "    \"more\": {\"b\": true, \"c\": []}\n"
                   "}\n"},
        WriterCase{"emptyObjectAMemberALine", kIndentFour, [](JsonWriter& json) { json.BeginObject().EndObject(); },
                   "{}\n"},
        WriterCase{"aValueAtTheTopAMemberALine", kIndentFour, [](JsonWriter& json) { json.Number(7); }, "7\n"},
        WriterCase{"valuesOneALine", kOneLine, TwoLines, "{\"event\": \"gone\"}\n[null]\n"},
        WriterCase{"valuesOneALineInALayoutOfLines", kIndentTwo, TwoLines,
                   "{\n  \"event\": \"gone\"\n}\n[\n  null\n]\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// A text given as a string and as a key, and the JSON string written of it.
struct EscapeCase {
  const char* name;
  std::string text;
  // Includes the enclosing quotes, so the expected text can be put together without adding any.
  std::string json;
};

class JsonStringTest : public ::testing::TestWithParam<EscapeCase> {};

// The same text goes in as key and as value of one object, so both must be escaped alike.
TEST_P(JsonStringTest, isEscapedAsAValueAndAsAKey) {
  std::string text;
  // No layout is given, so the default applies and the result is one line.
  JsonWriter json(text);
  json.BeginObject().Key(GetParam().text).String(GetParam().text).EndObject();
  EXPECT_EQ(text, "{" + GetParam().json + ": " + GetParam().json + "}\n");
}

// JSON's own escapes where it has them, \u00XX for the other control characters, and every
// other byte as it is: DEL, '/', UTF-8 of any length and bytes that are not UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonStringTest,
    ::testing::Values(EscapeCase{"plain", "Office-NAS 1", R"("Office-NAS 1")"},
                      EscapeCase{"empty", "", R"("")"},
                      EscapeCase{"quote", "a\"b", R"("a\"b")"},
                      EscapeCase{"backslash", "a\\b", R"("a\\b")"},
                      EscapeCase{"quotesAndBackslashesOnly", "\"\\\"\\", R"("\"\\\"\\")"},
                      EscapeCase{"shortEscapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
                      EscapeCase{"zeroByte", std::string("a\0b", 3), R"("a\u0000b")"},
                      EscapeCase{"otherControls", "\x01\x0b\x0e\x1b[31m\x1f",
                                 R"("\u0001\u000b\u000e\u001b[31m\u001f")"},
                      EscapeCase{"controlsAtBothEnds", "\nmid\x7f\x1f", "\"\\nmid\x7f\\u001f\""},
                      EscapeCase{"slashAndDelAsTheyAre", "/\x7f", "\"/\x7f\""},
                      EscapeCase{"utf8AsItIs", "B\xC3\xBCro \xE7\x95\x8C \xE2\x80\xA8 \xF0\x9F\x98\x80",
                                 "\"B\xC3\xBCro \xE7\x95\x8C \xE2\x80\xA8 \xF0\x9F\x98\x80\""},
                      EscapeCase{"bytesThatAreNotUtf8AsTheyAre", "\xff" "A\xfe\xc3", "\"\xff" "A\xfe\xc3\""}),
    [](const auto& test) { return std::string(test.param.name); });

// A long list reaches the stream as it is written, not held whole until its end.
TEST(JsonWriterStream, passesALongArrayOnInPiecesAsItGrows) {
  std::ostringstream stream;
  // With an indent each item takes its own line, which the byte count below relies on.
  JsonWriter json(stream, {.itemIndent = 2});
  // One hundred plain characters that need no escape, hence 102 bytes with the quotes.
  const std::string item(100, 'x');
  json.BeginArray();
  for (int i = 0; i < 10'000; ++i) json.String(item);
  // Must be measured before `EndArray`, since closing the outermost value passes on everything
  // still held and would hide a writer that kept the whole list.
  const std::size_t passedOn = stream.str().size();
  json.EndArray();

  // "[", "\n  " before the first item and ",\n  " before each other, "\n]" and the line end.
  const std::size_t whole = stream.str().size();
  // 106 bytes up to the first item, 9,999 × 106 = 1,059,894 for the others and 3 at the end make
  // 1,060,003.
  EXPECT_EQ(whole, 1 + 3 + 102 + 9'999 * (4 + 102) + 2 + 1);
  // The limit is 131,072 bytes, so at least 928,931 of the 1,060,003 must have reached the stream
  // before the array was closed.
  EXPECT_GE(passedOn, whole - 128 * 1024) << "at most a piece or two held back";
  // The first 108 bytes: "[" and a line break, two spaces, the 102 of the item, then a comma and a
  // line break. Together with the tail below, it shows that nothing is lost or doubled at either
  // end.
  EXPECT_EQ(stream.str().substr(0, 108), "[\n  \"" + item + "\",\n");
  // The last 107 bytes: two spaces, 102 for the item, a line break, "]" and the final line break,
  // with no comma after the last item.
  EXPECT_EQ(stream.str().substr(whole - 107), "  \"" + item + "\"\n]\n");
}

}  // namespace
}  // namespace veltrane
