// SPDX-License-Identifier: MIT
#include "inventory/display_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "inventory/device_list.h"
#include "tests/fakes/fake_window.h"

namespace veltrane {
namespace {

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
  testing::FakeWindow window;
  DeviceList devices(window);

  devices.AddDevice(std::move(record));

  ASSERT_EQ(window.rows.size(), 1u);
  EXPECT_EQ(window.rows[0], GetParam().shown);
}

// U+FFFD, which stands in for every character that is not shown as itself.
#define REPLACED "\xEF\xBF\xBD"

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
                    "\xC2\xAC\xE2\x80\x90\xE2\x80\xA7\xE2\x80\xAF\xEF\xBF\xBC"}),
    [](const auto& test) { return test.param.name; });

#undef REPLACED

}  // namespace
}  // namespace veltrane
