// SPDX-License-Identifier: MIT
#include "inventory/display_text.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

struct DisplayCase {
  const char* name;
  std::string_view device;
  std::string_view shown;
  friend void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }
};

class DisplayTextTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTextTest, decodesAsTheWindowShowsIt) {
  EXPECT_EQ(DisplayText(GetParam().device), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DisplayTextTest,
    ::testing::Values(
        DisplayCase{"ascii", "NAS-01", "NAS-01"},
        DisplayCase{"validUtf8", "B\xC3\xBCro", "B\xC3\xBCro"},
        DisplayCase{"invalidUtf8IsLatin1", "Caf\xE9", "Caf\xC3\xA9"},
        DisplayCase{"truncatedSequenceIsLatin1", "A\xE2\x82", "A\xC3\xA2\xEF\xBF\xBD"},
        DisplayCase{"overlongIsLatin1", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        DisplayCase{"controlCharacterReplaced", "a\x01" "b\x7F", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},
        DisplayCase{"latin1C1ControlReplaced", "\x85\xFF", "\xEF\xBF\xBD\xC3\xBF"},
        DisplayCase{"markupStaysText", "<b>x</b>", "<b>x</b>"},
        DisplayCase{"empty", "", ""}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace veltrane
