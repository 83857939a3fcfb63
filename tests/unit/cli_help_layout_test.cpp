// SPDX-License-Identifier: MIT
// The help's layout: words wrapped at the help's width, the lines after the first indented,
// and an option's description in its column, whatever the length of the option's name.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "cli/help_layout.h"

namespace veltrane::cli {
namespace {

struct LayoutCase {
  const char* name;
  std::string option;  // empty: the text wrapped alone, from the first column
  std::string text;
  std::string lines;
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class HelpLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(HelpLayout, laysOutTheText) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(c.option.empty() ? Wrapped(c.text) : OptionLine(c.option, c.text), c.lines);
}

// Words of ten characters: seven and their spaces fill 76 columns of the 79.
const std::string kTen = "abcdefghij";
const std::string kSeven = kTen + " " + kTen + " " + kTen + " " + kTen + " " + kTen + " " + kTen + " " + kTen;

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpLayout,
    ::testing::Values(
        LayoutCase{"shortText", "", "one two", "one two\n"},
        LayoutCase{"lineOfExactlyTheWidth", "", kSeven + " ab", kSeven + " ab\n"},
        LayoutCase{"oneCharacterOverTheWidth", "", kSeven + " abc", kSeven + "\nabc\n"},
        LayoutCase{"wordLongerThanALine", "", "a " + std::string(90, 'x') + " b",
                   "a\n" + std::string(90, 'x') + "\nb\n"},
        LayoutCase{"optionInItsColumn", "--open", "hand it over", "  --open" + std::string(14, ' ') + "hand it over\n"},
        LayoutCase{"optionWrappedToItsColumn", "--target ADDRESS", kSeven,
                   "  --target ADDRESS" + std::string(4, ' ') + kTen + " " + kTen + " " + kTen + " " + kTen + " " + kTen +
                       "\n" + std::string(22, ' ') + kTen + " " + kTen + "\n"},
        // The name reaches past the column: two spaces after it, and the lines after the
        // first still start at the column.
        LayoutCase{"longOptionTwoSpacesAfter", "--ip-range FIRST-LAST", "give them",
                   "  --ip-range FIRST-LAST  give them\n"},
        // After the wrap a short word ends before the long name did; the word after it
        // still gets its space.
        LayoutCase{"longOptionShortWordAfterTheWrap", "--ip-range FIRST-LAST",
                   kTen + " " + kTen + " " + kTen + " " + kTen + " " + kTen + " in dotted decimal",
                   "  --ip-range FIRST-LAST  " + kTen + " " + kTen + " " + kTen + " " + kTen + " " +
                       kTen + "\n" + std::string(22, ' ') + "in dotted decimal\n"}),
    [](const auto& c) { return std::string(c.param.name); });

// The synopsis keeps each word whole and starts its further lines with the indent given.
TEST(HelpLayoutOfWords, startsFurtherLinesAtTheIndent) {
  const std::vector<std::string> words{"veltrane-cli", "set", "[--target ADDRESS]",
                                       "[--interface NAME]...", kSeven};

  EXPECT_EQ(Wrapped(words, 2, 6),
            "veltrane-cli set [--target ADDRESS] [--interface NAME]...\n      " + kSeven + "\n");
}

}  // namespace
}  // namespace veltrane::cli
