// SPDX-License-Identifier: MIT
// What `set --format json` prints of a run, written out by hand.
#include "cli/set_report.h"

#include <gtest/gtest.h>

#include <string>

namespace veltrane::cli {
namespace {

// Each case pairs a hand-filled report with the exact text SetReportAsJson must return for it, and
// one parameterized test compares the two. The name labels the case in the test's name and in
// failure output, so it must be unique and hold only letters and digits.
struct ReportCase {
  const char* name;
  SetReport report;
  std::string json;

  friend void PrintTo(const ReportCase& test, std::ostream* out) { *out << test.name; }
};

class SetReportTest : public ::testing::TestWithParam<ReportCase> {};

// The strings are compared whole, not parsed, so the order of the keys, the spaces and the closing
// line feed are part of what is checked.
TEST_P(SetReportTest, isOneObjectOnOneLine) { EXPECT_EQ(SetReportAsJson(GetParam().report), GetParam().json); }

// The first case covers escaping: quotes, backslashes and the tab come out escaped, while the two
// UTF-8 bytes C3 BC pass through unchanged. The letter after \xBC must not be a hex digit, or the
// compiler would read it into the escape. The second shows that empty texts and lists keep their
// keys, as "" and []. Reports are filled by position, so a change in the order of SetReport's
// members must be followed here.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetReportTest,
    ::testing::Values(
        ReportCase{"sentWithFindings",
                   {"02:4e:56:00:60:01",
                    "Rack \"A\" \\ B\xC3\xBCro",
                    {{"protocol", "static", "dhcp"}, {"dns2", "10.0.0.2", ""}},
                    {"The IP address 10.0.0.6 is already the address of another listed device.", "tab\there"},
                    true,
                    SetOutcome::Confirmed,
                    "The device now reports the new settings."},
                   "{\"mac\": \"02:4e:56:00:60:01\", \"name\": \"Rack \\\"A\\\" \\\\ B\xC3\xBCro\", "
                   "\"changes\": [{\"field\": \"protocol\", \"old\": \"static\", \"new\": \"dhcp\"}, "
                   "{\"field\": \"dns2\", \"old\": \"10.0.0.2\", \"new\": \"\"}], "
                   "\"findings\": [\"The IP address 10.0.0.6 is already the address of another listed device.\", "
                   "\"tab\\there\"], \"sent\": true, \"outcome\": \"confirmed\", "
                   "\"message\": \"The device now reports the new settings.\"}\n"},
        ReportCase{"nothingFound",
                   {"", "", {}, {}, false, SetOutcome::NotFound, "no device named \"Shelf\" answered within 2 s"},
                   "{\"mac\": \"\", \"name\": \"\", \"changes\": [], \"findings\": [], \"sent\": false, "
                   "\"outcome\": \"not_found\", \"message\": \"no device named \\\"Shelf\\\" answered within 2 s\"}\n"},
        ReportCase{"oneChangeRefusedByTheDevice",
                   {"02:4e:56:00:60:01", "Shelf", {{"ip", "10.0.0.5", "10.0.0.6"}}, {}, true,
                    SetOutcome::RefusedByDevice, "Set network info failed!"},
                   "{\"mac\": \"02:4e:56:00:60:01\", \"name\": \"Shelf\", "
                   "\"changes\": [{\"field\": \"ip\", \"old\": \"10.0.0.5\", \"new\": \"10.0.0.6\"}], "
                   "\"findings\": [], \"sent\": true, \"outcome\": \"refused_by_device\", "
                   "\"message\": \"Set network info failed!\"}\n"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace veltrane::cli
