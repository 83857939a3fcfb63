// SPDX-License-Identifier: MIT
#include "inventory/device_metrics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <sstream>

namespace veltrane {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Runs the metrics writer over rows written by hand and checks the text it produces, down to the
// closing EOF line. MetricsOf leaves out the optional web check, so the test that needs it calls
// the writer directly. The cases cover which rows become a series of their own, which count as one
// device, and how label values are escaped.
std::string MetricsOf(const std::vector<DeviceRow>& rows, std::chrono::milliseconds listened) {
  std::ostringstream out;
  WriteDevicesAsMetrics(out, RowsOf(rows), listened);
  return out.str();
}

// Three series come from two devices: the first was heard on two interfaces, and the second on
// none it can name, which still gives one series with an empty interface label. The device count
// stays 2, and 2500 milliseconds are written as 2.5 seconds.
TEST(DeviceMetrics, aSeriesForEachInterfaceTheCountOfMacsAndTheListeningTime) {
  EXPECT_EQ(MetricsOf({{"Office-NAS", "192.168.1.20", "02:4e:56:00:10:01", "http://192.168.1.20:80", {"eth0", "wlan0"}},
                       {"Lab", "10.0.0.7", "02:4e:56:00:10:02", "", {}}},
                      std::chrono::milliseconds(2500)),
            "# HELP veltrane_device_info A device that answered the discovery, once for each "
            "interface it was heard on.\n"
            "# TYPE veltrane_device_info gauge\n"
            "veltrane_device_info{mac=\"02:4e:56:00:10:01\",name=\"Office-NAS\",ip=\"192.168.1.20\","
            "web_url=\"http://192.168.1.20:80\",interface=\"eth0\"} 1\n"
            "veltrane_device_info{mac=\"02:4e:56:00:10:01\",name=\"Office-NAS\",ip=\"192.168.1.20\","
            "web_url=\"http://192.168.1.20:80\",interface=\"wlan0\"} 1\n"
            "veltrane_device_info{mac=\"02:4e:56:00:10:02\",name=\"Lab\",ip=\"10.0.0.7\","
            "web_url=\"\",interface=\"\"} 1\n"
            "# HELP veltrane_devices The devices that answered the discovery, each MAC address once.\n"
            "# TYPE veltrane_devices gauge\n"
            "veltrane_devices 2\n"
            "# HELP veltrane_discovery_duration_seconds How long the discovery listened, in seconds.\n"
            "# TYPE veltrane_discovery_duration_seconds gauge\n"
            "veltrane_discovery_duration_seconds 2.5\n"
            "# EOF\n");
}

TEST(DeviceMetrics, webReachabilityAndStateAreOneSeriesADeviceAfterTheOthersWhereItWasChecked) {
  const DeviceRow open{"Open", "10.0.0.1", "02:4e:56:00:10:01", "http://10.0.0.1:80", {"eth0"}};
  const DeviceRow closed{"Closed", "10.0.0.2", "02:4e:56:00:10:02", "http://10.0.0.2:80", {"eth0"}};
  const DeviceRow elsewhere{"Elsewhere", "10.0.0.3", "02:4e:56:00:10:03", "http://10.0.0.3:80", {"eth0"}};
  const std::vector<DeviceRow> rows{open, closed, open, elsewhere};
  const std::array<WebPortState, 4> checks{{{true, "reachable"}, {false, "refused"}, {true, "reachable"},
                                        {false, "other host"}}};
  std::ostringstream out;
  WriteDevicesAsMetrics(out, RowsOf(rows), std::chrono::milliseconds(2000),
                        [&](std::size_t i) { return checks[i]; });
  EXPECT_THAT(out.str(), HasSubstr("veltrane_discovery_duration_seconds 2\n"
                                   "# HELP veltrane_device_web_reachable Whether the device's web "
                                   "port took a TCP connection: 1 if it did, else 0.\n"
                                   "# TYPE veltrane_device_web_reachable gauge\n"
                                   "veltrane_device_web_reachable{mac=\"02:4e:56:00:10:01\"} 1\n"
                                   "veltrane_device_web_reachable{mac=\"02:4e:56:00:10:02\"} 0\n"
                                   "veltrane_device_web_reachable{mac=\"02:4e:56:00:10:03\"} 0\n"
                                   "# HELP veltrane_device_web_state What the check of the device's web "
                                   "port found, in the label state as the list's web column tells it.\n"
                                   "# TYPE veltrane_device_web_state gauge\n"
                                   "veltrane_device_web_state{mac=\"02:4e:56:00:10:01\",state=\"reachable\"} 1\n"
                                   "veltrane_device_web_state{mac=\"02:4e:56:00:10:02\",state=\"refused\"} 1\n"
                                   "veltrane_device_web_state{mac=\"02:4e:56:00:10:03\",state=\"other host\"} 1\n"
                                   "# EOF\n"));
  EXPECT_THAT(MetricsOf(rows, std::chrono::milliseconds(2000)), Not(HasSubstr("veltrane_device_web")));
}

// The device count is written even when it is 0, while no device series appears. The brace in the
// search text keeps the HELP and TYPE lines from matching.
TEST(DeviceMetrics, noDeviceIsACountOfZero) {
  const std::string metrics = MetricsOf({}, std::chrono::milliseconds(2000));
  EXPECT_THAT(metrics, Not(HasSubstr("veltrane_device_info{")));
  EXPECT_THAT(metrics, HasSubstr("\nveltrane_devices 0\n"));
  EXPECT_THAT(metrics, HasSubstr("\nveltrane_discovery_duration_seconds 2\n# EOF\n"));
}

TEST(DeviceMetrics, aDeviceHeardTwiceIsOneSeriesAndOneDevice) {
  const DeviceRow echo{"Echo", "10.0.0.9", "02:4e:56:00:10:09", "", {"eth0"}};
  // The same MAC address under another name is another series of the same device.
  const DeviceRow renamed{"Echo 2", "10.0.0.9", "02:4e:56:00:10:09", "", {"eth0"}};
  // Three rows give two series, since the two equal ones fall together, and one device, since all
  // share a MAC address.
  const std::string metrics = MetricsOf({echo, echo, renamed}, std::chrono::milliseconds(1));

  // The expected text runs on into the next line. After Echo comes another device series, and
  // after Echo 2 the next HELP line, so the two together show that nothing is repeated after them.
  EXPECT_THAT(metrics, HasSubstr("name=\"Echo\",ip=\"10.0.0.9\",web_url=\"\",interface=\"eth0\"} 1\nveltrane_device_info"));
  EXPECT_THAT(metrics, HasSubstr("name=\"Echo 2\",ip=\"10.0.0.9\",web_url=\"\",interface=\"eth0\"} 1\n# HELP"));
  EXPECT_THAT(metrics, HasSubstr("\nveltrane_devices 1\n"));
}

struct LabelCase {
  const char* name;
  std::string text;
  std::string quoted;

  // GoogleTest finds this function by argument-dependent lookup and prints the short name in its
  // messages instead of the bytes of the struct.
  friend void PrintTo(const LabelCase& test, std::ostream* out) { *out << test.name; }
};

class MetricLabelValueTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(MetricLabelValueTest, escapesWhatWouldEndOrBreakTheValue) {
  EXPECT_EQ(MetricLabelValue(GetParam().text), GetParam().quoted);
}

// Backslash, quote and line feed are the characters that get an escape. In escapedQuoteAtTheEnd a
// backslash and a quote become four characters, each with its own backslash; with the first left
// single, the reader would take the pair wrongly and the quote would end the value. Braces, commas
// and UTF-8 bytes need nothing inside the quotes.
INSTANTIATE_TEST_SUITE_P(
    Texts, MetricLabelValueTest,
    ::testing::Values(LabelCase{"plain", "Office-NAS", "Office-NAS"},
                      LabelCase{"empty", "", ""},
                      LabelCase{"quote", "Say \"hi\"", "Say \\\"hi\\\""},
                      LabelCase{"backslash", "C:\\share\\", "C:\\\\share\\\\"},
                      LabelCase{"lineFeed", "two\nlines", "two\\nlines"},
                      LabelCase{"escapedQuoteAtTheEnd", "\\\"", "\\\\\\\""},
                      LabelCase{"braceAndCommaStayAsTheyAre", "a},b=\"", "a},b=\\\""},
                      LabelCase{"utf8StaysAsItIs", "B\xC3\xBCro \xEF\xBF\xBD", "B\xC3\xBCro \xEF\xBF\xBD"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace veltrane
