// SPDX-License-Identifier: MIT
#include "inventory/display_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "inventory/device_list.h"
#include "inventory/device_formats.h"
#include "tests/fakes/fake_window.h"

namespace veltrane {
namespace {

// Checks how bytes sent by a device become text for the user, and how wide that text is on a
// terminal. The first table sends names through a device record and the device list to the row in
// the window, so the field's width of sixteen bytes plays its part. The next tests call
// DisplayText directly with both kinds of text end, and the last ones measure DisplayWidth and the
// table built on it. Text that is not valid UTF-8 is read as Latin-1, and characters that would be
// invisible or misleading turn into U+FFFD.
struct DisplayCase {
  const char* name;
  std::string_view device;  // a name field's bytes; sixteen fill it, fewer end at a zero
  std::string_view shown;
  friend void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }
};

class DisplayTextTest : public ::testing::TestWithParam<DisplayCase> {};

// The device list's row for a device of that name: what the user reads.
TEST_P(DisplayTextTest, showsTheNameAsTheListRow) {
  const std::string_view device = GetParam().device;
  ASSERT_LE(device.size(), 16u);
  auto record = std::make_unique<DeviceRecord>();
  std::array<std::uint8_t, 16> bytes{};
  std::copy(device.begin(), device.end(), bytes.begin());
  record->name.CopyFrom(bytes);
  fakes::FakeWindow window;
  DeviceList devices(window);

  devices.AddDevice(std::move(record));

  ASSERT_EQ(window.rows.size(), 1u);
  EXPECT_EQ(window.rows[0], GetParam().shown);
}

// U+FFFD, which stands in for every character that is not shown as itself.
#define REPLACED "\xEF\xBF\xBD"

// The same last bytes can give different results. E2 82 begins a three-byte character: at the end
// of a full field it counts as cut off and is dropped, but in the short name "A" E2 82 nothing was
// cut, so the text is Latin-1. There E2 becomes â and 82, a control character, becomes U+FFFD.
// Replacement goes character by character, so three zero-width spaces leave three visible marks.
// Some literals are split, as in "\x01" "b", because a hex escape would otherwise take the
// following letter as another digit.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayTextTest,
    ::testing::Values(
        DisplayCase{"ascii", "NAS-01", "NAS-01"},
        DisplayCase{"validUtf8", "B\xC3\xBCro", "B\xC3\xBCro"},
        DisplayCase{"invalidUtf8IsLatin1", "Caf\xE9", "Caf\xC3\xA9"},
        DisplayCase{"shortTextEndingInALeadByteIsLatin1", "A\xE2\x82", "A\xC3\xA2" REPLACED},
        DisplayCase{"overlongIsLatin1", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        DisplayCase{"controlCharacterReplaced", "a\x01" "b\x7F", "a" REPLACED "b" REPLACED},
        DisplayCase{"latin1C1ControlReplaced", "\x85\xFF", REPLACED "\xC3\xBF"},
        DisplayCase{"markupStaysText", "<b>x</b>", "<b>x</b>"},
        DisplayCase{"empty", "", ""},
        // The device cut the name at its sixteen bytes, in the middle of a character.
        DisplayCase{"cutTwoByteCharacterDropped", "B\xC3\xBCro-Drucker-N\xC3",
                    "B\xC3\xBCro-Drucker-N"},
        DisplayCase{"cutThreeByteCharacterDropped", "Preis-in-Euro-\xE2\x82", "Preis-in-Euro-"},
        DisplayCase{"cutThreeByteCharacterAfterOneByteDropped", "Kasse-Halle-02-\xE2",
                    "Kasse-Halle-02-"},
        DisplayCase{"cutFourByteCharacterDropped", "Lager-Nord-01\xF0\x9F\x98", "Lager-Nord-01"},
        DisplayCase{"wholeLastCharacterKept", "B\xC3\xBCro-Drucker-\xC3\xBC",
                    "B\xC3\xBCro-Drucker-\xC3\xBC"},
        // Not UTF-8 before the end, or no possible start of a character at it: Latin-1.
        DisplayCase{"fullFieldInvalidElsewhereIsLatin1", "Caf\xE9-Drucker-Nr\xE9",
                    "Caf\xC3\xA9-Drucker-Nr\xC3\xA9"},
        DisplayCase{"fullFieldEndingInAnOverlongStartIsLatin1", "Drucker-Etage-\xE0\x80",
                    "Drucker-Etage-\xC3\xA0" REPLACED},
        DisplayCase{"fullFieldEndingInASurrogateStartIsLatin1", "Drucker-Etage-\xED\xA0",
                    "Drucker-Etage-\xC3\xAD\xC2\xA0"},
        DisplayCase{"fullFieldEndingInAStrayContinuationIsLatin1", "Drucker-Etage-1\xBC",
                    "Drucker-Etage-1\xC2\xBC"},
        DisplayCase{"fullFieldEndingInANeverUsedByteIsLatin1", "Drucker-Etage-1\xF5",
                    "Drucker-Etage-1\xC3\xB5"},
        // Characters that reorder or hide the text around them.
        DisplayCase{"rightToLeftOverride", "ab\xE2\x80\xAE" "FDP.exe", "ab" REPLACED "FDP.exe"},
        DisplayCase{"bidiEmbeddingsAndPop", "\xE2\x80\xAA" "a\xE2\x80\xAB" "b\xE2\x80\xAC",
                    REPLACED "a" REPLACED "b" REPLACED},
        DisplayCase{"leftToRightOverride", "a\xE2\x80\xAD" "b", "a" REPLACED "b"},
        DisplayCase{"bidiIsolates", "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9",
                    REPLACED REPLACED REPLACED REPLACED},
        DisplayCase{"directionMarks", "\xE2\x80\x8E" "a\xE2\x80\x8F" "b\xD8\x9C",
                    REPLACED "a" REPLACED "b" REPLACED},
        DisplayCase{"lineAndParagraphSeparators", "a\xE2\x80\xA8" "b\xE2\x80\xA9",
                    "a" REPLACED "b" REPLACED},
        DisplayCase{"nameOfZeroWidthSpaces", "\xE2\x80\x8B\xE2\x80\x8B\xE2\x80\x8B",
                    REPLACED REPLACED REPLACED},
        DisplayCase{"zeroWidthJoiners", "a\xE2\x80\x8C" "b\xE2\x80\x8D", "a" REPLACED "b" REPLACED},
        DisplayCase{"byteOrderMark", "\xEF\xBB\xBFNAS", REPLACED "NAS"},
        DisplayCase{"wordJoinerAndInvisibleOperators", "\xE2\x81\xA0\xE2\x81\xA2\xE2\x81\xA4",
                    REPLACED REPLACED REPLACED},
        DisplayCase{"softHyphen", "NAS\xC2\xAD" "01", "NAS" REPLACED "01"},
        DisplayCase{"softHyphenInLatin1", "Caf\xE9\xAD", "Caf\xC3\xA9" REPLACED},
        DisplayCase{"otherFormatCharacters", "\xD8\x80\xE1\xA0\x8E\xEF\xBF\xB9",
                    REPLACED REPLACED REPLACED},
        DisplayCase{"formatCharactersOutsideTheBasicPlane", "\xF3\xA0\x80\x81\xF0\x9D\x85\xB3",
                    REPLACED REPLACED},
        // Their visible neighbours stay.
        DisplayCase{"visibleNeighboursKept",
                    "\xC2\xAC\xE2\x80\x90\xE2\x80\xA7\xE2\x80\xAF\xEF\xBF\xBC",
                    "\xC2\xAC\xE2\x80\x90\xE2\x80\xA7\xE2\x80\xAF\xEF\xBF\xBC"},
        // Characters that are neither controls nor format characters and still show nothing.
        DisplayCase{"hangulChoseongFiller", "a\xE1\x85\x9F" "b", "a" REPLACED "b"},
        DisplayCase{"hangulJungseongFiller", "a\xE1\x85\xA0" "b", "a" REPLACED "b"},
        DisplayCase{"hangulFiller", "\xE3\x85\xA4\xE3\x85\xA4", REPLACED REPLACED},
        DisplayCase{"halfwidthHangulFiller", "a\xEF\xBE\xA0" "b", "a" REPLACED "b"},
        DisplayCase{"blankBraillePattern", "\xE2\xA0\x80\xE2\xA0\x80", REPLACED REPLACED},
        DisplayCase{"variationSelectors", "a\xEF\xB8\x80" "b\xEF\xB8\x8F",
                    "a" REPLACED "b" REPLACED},
        DisplayCase{"variationSelectorAfterAnEmojiBase", "\xE2\x9D\xA4\xEF\xB8\x8F",
                    "\xE2\x9D\xA4" REPLACED},
        DisplayCase{"supplementaryVariationSelectors", "\xF3\xA0\x84\x80\xF3\xA0\x87\xAF",
                    REPLACED REPLACED},
        DisplayCase{"otherIgnorableMarks", "\xCD\x8F\xE1\xA0\x8B\xE1\x9E\xB4",
                    REPLACED REPLACED REPLACED},
        DisplayCase{"noncharactersEndingTheBasicPlane", "\xEF\xBF\xBE\xEF\xBF\xBF",
                    REPLACED REPLACED},
        DisplayCase{"noncharacterBlock", "\xEF\xB7\x90\xEF\xB7\xAF", REPLACED REPLACED},
        DisplayCase{"noncharactersOfOtherPlanes", "\xF0\x9F\xBF\xBE\xF4\x8F\xBF\xBF",
                    REPLACED REPLACED},
        DisplayCase{"blankLookingNeighboursKept",
                    "\xE2\xA0\x81\xE3\x84\xB1\xEF\xBE\xA1\xEF\xB7\x8F\xEF\xB7\xB0",
                    "\xE2\xA0\x81\xE3\x84\xB1\xEF\xBE\xA1\xEF\xB7\x8F\xEF\xB7\xB0"}),
    [](const auto& test) { return test.param.name; });

struct AsciiCase {
  const char* name;
  std::string_view text;
  friend void PrintTo(const AsciiCase& c, std::ostream* os) { *os << c.name; }
};

// Plain ASCII is valid in UTF-8 and Latin-1 alike, so the choice of decoding must not show in it.
class PrintableAsciiTest : public ::testing::TestWithParam<AsciiCase> {};

// Printable ASCII reads the same whichever way the rest of the text is decoded: alone, before
// a UTF-8 character, and before a byte that makes the text Latin-1.
TEST_P(PrintableAsciiTest, readsTheSameAloneAndBeforeUtf8OrLatin1) {
  const std::string text(GetParam().text);
  EXPECT_EQ(DisplayText(text, TextEnd::AtZero), text);
  // A full field that ends in a complete character loses nothing.
  EXPECT_EQ(DisplayText(text, TextEnd::AtFieldEnd), text);
  EXPECT_EQ(DisplayText(text + "\xC3\xBC", TextEnd::AtZero), text + "\xC3\xBC");
  // A lone FC is not UTF-8, so the whole text is read as Latin-1, where FC is ü. The result
  // therefore equals the one of the line before.
  EXPECT_EQ(DisplayText(text + "\xFC", TextEnd::AtZero), text + "\xC3\xBC");
  // The unfinished character at the field's end is dropped without a replacement mark, leaving
  // just the ASCII part.
  EXPECT_EQ(DisplayText(text + "\xE2\x82", TextEnd::AtFieldEnd), text);
}

// The punctuation case holds all printable ASCII apart from letters and digits, including both
// ends of the range, the space (0x20) and the tilde (0x7E).
INSTANTIATE_TEST_SUITE_P(
    Table, PrintableAsciiTest,
    ::testing::Values(AsciiCase{"empty", ""}, AsciiCase{"name", "Office-NAS-02"},
                      AsciiCase{"address", "192.168.100.200"}, AsciiCase{"space", " "},
                      AsciiCase{"lettersAndDigits", "09AZaz"},
                      AsciiCase{"punctuation", " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"},
                      AsciiCase{"markup", "<b>&amp;</b>"}),
    [](const auto& test) { return test.param.name; });

// Every ASCII byte, alone and followed by a UTF-8 character: itself where printable, else
// U+FFFD.
TEST(DisplayText, everyAsciiByteIsItselfOrReplacedWhateverFollows) {
  // Runs up to 0x7F, so the delete character is covered along with the controls below 0x20.
  for (int byte = 0; byte < 0x80; ++byte) {
    // Built with a length, because a C string would be empty for byte 0. That byte is expected to
    // be replaced, so TextEnd::AtZero does not make DisplayText stop at a zero inside the text it
    // is given.
    const std::string text(1, static_cast<char>(byte));
    const std::string shown = byte >= 0x20 && byte <= 0x7E ? text : REPLACED;
    EXPECT_EQ(DisplayText(text, TextEnd::AtZero), shown) << "byte " << byte;
    // The added ü takes the text off any path meant for pure ASCII; the first byte must come out
    // the same.
    EXPECT_EQ(DisplayText(text + "\xC3\xBC", TextEnd::AtZero), shown + "\xC3\xBC")
        << "byte " << byte;
  }
}

struct WidthCase {
  const char* name;
  std::string_view text;
  // Columns on a terminal, which can differ from both bytes and characters: two ideographs are six
  // bytes, two characters and four columns.
  std::size_t columns;
  friend void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }
};

class DisplayWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(DisplayWidthTest, countsTerminalColumns) {
  EXPECT_EQ(DisplayWidth(GetParam().text), GetParam().columns);
}

// Wide characters count two columns and combining marks none, so an ideograph followed by e with
// an accent gives 2 + 1 + 0 = 3. A byte that is not UTF-8 counts one, so "a", FF and "b" give 3 as
// well.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayWidthTest,
    ::testing::Values(
        WidthCase{"empty", "", 0}, WidthCase{"ascii", "NAS-01", 6},
        WidthCase{"latinLetterOfTwoBytes", "B\xC3\xBCro", 4},
        WidthCase{"cjkIdeographsTwoEach", "\xE6\x9D\xB1\xE4\xBA\xAC", 4},
        WidthCase{"hangulSyllablesTwoEach", "\xED\x95\x9C\xEA\xB5\xAD", 4},
        WidthCase{"fullwidthLettersTwoEach", "\xEF\xBC\xAE\xEF\xBC\xA1\xEF\xBC\xB3", 6},
        WidthCase{"ideographicSpace", "\xE3\x80\x80", 2},
        WidthCase{"emojiOutsideTheBasicPlane", "\xF0\x9F\x98\x80", 2},
        WidthCase{"combiningMarkNone", "Cafe\xCC\x81", 4},
        WidthCase{"twoCombiningMarksNone", "a\xCC\x81\xCC\xA3", 1},
        WidthCase{"wideThenCombining", "\xE6\x9D\xB1" "e\xCC\x81", 3},
        WidthCase{"replacementCharacter", REPLACED, 1},
        WidthCase{"byteThatIsNotUtf8One", "a\xFF" "b", 3}),
    [](const auto& test) { return test.param.name; });

// A name of wide characters and one with a combining mark: every column starts at the same
// terminal column in every line.
TEST(DisplayWidth, terminalTableLinesUpWideAndCombiningCharacters) {
  // The first name is 2 + 2 + 4 = 8 columns wide, the second 4, as its accent takes none. With the
  // gap of two, the next column starts after 10, so the second name is followed by six spaces.
  // Counting bytes would give 10 and 6 for the names, counting characters 6 and 5, and neither
  // would line up.
  const std::string table =
      DevicesAsTable({{"\xE6\x9D\xB1\xE4\xBA\xAC-NAS", "10.0.0.1", "m", "", {"eth0"}},
                      {"Cafe\xCC\x81", "10.0.0.2", "m", "", {}}});
  EXPECT_EQ(table,
            "Name      IP address  MAC address  Web address  Interfaces\n"
            "\xE6\x9D\xB1\xE4\xBA\xAC-NAS  10.0.0.1    m                         eth0\n"
            "Cafe\xCC\x81      10.0.0.2    m                         \n");
}

#undef REPLACED

}  // namespace
}  // namespace veltrane
