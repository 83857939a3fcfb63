// SPDX-License-Identifier: MIT
#include "inventory/seconds_text.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

using namespace std::chrono_literals;

// Checks, with one test for each table row, that Seconds writes a span of milliseconds as a
// decimal number of seconds.
struct SecondsCase {
  const char* name;
  std::chrono::milliseconds span;
  const char* text;
};

class SecondsTest : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(SecondsTest, writesWholeMillisecondsWithoutTrailingZeros) {
  EXPECT_EQ(Seconds(GetParam().span), GetParam().text);
}

// 1001 ms is one second and a remainder of 1, padded to three digits: 1.001. 1250 ms leaves 250,
// which loses its last zero: 1.25. 2000 ms leaves nothing, so the point goes as well. Row names
// become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, SecondsTest,
    ::testing::Values(SecondsCase{"oneMillisecond", 1ms, "0.001"}, SecondsCase{"tenMilliseconds", 10ms, "0.01"},
                      SecondsCase{"aTenth", 100ms, "0.1"}, SecondsCase{"threeTenths", 300ms, "0.3"},
                      SecondsCase{"oneSecond", 1000ms, "1"}, SecondsCase{"aMillisecondOverOne", 1001ms, "1.001"},
                      SecondsCase{"oneAndAQuarter", 1250ms, "1.25"}, SecondsCase{"two", 2000ms, "2"},
                      SecondsCase{"twoAndAHalf", 2500ms, "2.5"}, SecondsCase{"twenty", 20s, "20"},
                      SecondsCase{"aMillisecondUnderAMinute", 59999ms, "59.999"},
                      SecondsCase{"aMinute", 60s, "60"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace veltrane
