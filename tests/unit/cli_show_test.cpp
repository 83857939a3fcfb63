// SPDX-License-Identifier: MIT
// veltrane-cli's show over the fake socket layer: the details as exact text, with device texts
// that JSON escapes, that stay as they are in UTF-8, and that are made plain on the way.
#include <gtest/gtest.h>

#include "tests/unit/cli_command_test.h"

namespace veltrane::cli {
namespace {

using fakes::Announcement;
using fakes::NetworkInfoReply;
using fakes::SystemInfoReply;

// Runs RunShow on one device, picked by MAC address or by name, and compares the complete output
// and error text. The first suite scripts a device that answers everything and checks both formats
// against the same data, so the two expected texts must change together. The second scripts no
// device and checks that the failure names the device as it was asked for, along with the time
// spent listening.
const MacAddress kDevice{0x02, 0x4e, 0x56, 0x00, 0x80, 0x01};
// Reads Shelf "B"\2: the quotes and the backslash need escaping in JSON but must appear unchanged
// in the table.
constexpr char kName[] = "Shelf \"B\"\\2";
// "Büro", a tab, an em dash and "café".
constexpr char kDescription[] = "B\xC3\xBCro\t\xE2\x80\x94 caf\xC3\xA9";

struct ShowCase {
  const char* name;
  OutputFormat format;
  // The entire expected output, trailing newline included, as the comparison is exact.
  const char* text;
};

class CliShowTest : public CliCommandTest, public ::testing::WithParamInterface<ShowCase> {
 protected:
  CliShowTest() {
    // The name is given both in the announcement and in the system info reply, while the
    // description comes from the reply alone. The 0 in the network info reply is shown as
    // "static".
    scripted.Add({kDevice, Announcement(kDevice, kName, "10.0.0.5"),
                  {{16, SystemInfoReply(kDevice, "1.00", kName, kDescription)},
                   {18, NetworkInfoReply(kDevice, 0, "10.0.0.5", "255.0.0.0", "10.0.0.1", "", "")}}});
    invocation.command = Command::Show;
    invocation.device = {"02:4e:56:00:80:01", kDevice};
  }
};

TEST_P(CliShowTest, printsEveryFieldOfTheDevice) {
  invocation.format = GetParam().format;

  ASSERT_EQ(Run(RunShow), ExitStatus::Success) << errors.str();

  EXPECT_EQ(out.str(), GetParam().text);
  // A successful run writes nothing to the error stream.
  EXPECT_EQ(errors.str(), "");
}

// Tag, flag, date, time and time zone are not set by the fixture; they come from the reply
// builder, so a change there has to be carried into both texts. In the table the values start
// after 19 columns, the longest label "Firmware Version:" with its 17 characters plus two spaces.
// Empty dns values keep that padding, which leaves spaces at the end of their lines.
INSTANTIATE_TEST_SUITE_P(
    Formats, CliShowTest,
    ::testing::Values(
        // The tab became U+FFFD; keys in the columns' order, numbers as numbers, the protocol
        // as a word beside the device's status text.
        ShowCase{"json", OutputFormat::Json,
                 "{\n"
                 "    \"name\": \"Shelf \\\"B\\\"\\\\2\",\n"
                 "    \"ip\": \"10.0.0.5\",\n"
                 "    \"mac\": \"02:4e:56:00:80:01\",\n"
                 "    \"web_url\": \"http://10.0.0.5:80\",\n"
                 "    \"interfaces\": [\"#2\"],\n"
                 "    \"firmware\": \"1.00\",\n"
                 "    \"description\": \"B\xC3\xBCro\xEF\xBF\xBD\xE2\x80\x94 caf\xC3\xA9\",\n"
                 "    \"ip_status\": \"Static ip\",\n"
                 "    \"protocol\": \"static\",\n"
                 "    \"mask\": \"255.0.0.0\",\n"
                 "    \"gateway\": \"10.0.0.1\",\n"
                 "    \"dns1\": \"\",\n"
                 "    \"dns2\": \"\",\n"
                 "    \"tag\": \"0101\",\n"
                 "    \"flag\": 1,\n"
                 "    \"date\": \"20261218\",\n"
                 "    \"time\": \"112233\",\n"
                 "    \"time_zone\": 8\n"
                 "}\n"},
        // In the columns' order, the texts in one column.
        ShowCase{"table", OutputFormat::Table,
                 "Name:              Shelf \"B\"\\2\n"
                 "IP address:        10.0.0.5\n"
                 "MAC address:       02:4e:56:00:80:01\n"
                 "Web address:       http://10.0.0.5:80\n"
                 "Interfaces:        #2\n"
                 "Firmware Version:  1.00\n"
                 "Description:       B\xC3\xBCro\xEF\xBF\xBD\xE2\x80\x94 caf\xC3\xA9\n"
                 "IP status:         Static ip\n"
                 "Protocol:          static\n"
                 "Subnet mask:       255.0.0.0\n"
                 "Default gateway:   10.0.0.1\n"
                 "Primary dns:       \n"
                 "Secondary dns:     \n"
                 "Tag:               0101\n"
                 "Flag:              1\n"
                 "Date:              20261218\n"
                 "Time:              112233\n"
                 "Time zone:         8\n"}),
    [](const auto& test) { return std::string(test.param.name); });

struct MissingCase {
  const char* name;
  // The text as typed, and the MAC address if it is one. Without an address the text is taken as a
  // name, which also changes the wording of the message.
  DeviceKey device;
  std::chrono::milliseconds listening;
  const char* message;
};

// Uses the plain command fixture, so no device is scripted and every lookup runs out of time.
class CliShowMissingTest : public CliCommandTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(CliShowMissingTest, failsNamingTheListeningTimeInSeconds) {
  invocation.command = Command::Show;
  invocation.device = GetParam().device;
  invocation.listening = GetParam().listening;

  EXPECT_EQ(Run(RunShow), ExitStatus::DevicesFailed);

  EXPECT_EQ(errors.str(), GetParam().message);
  // A failed lookup prints no partial record.
  EXPECT_EQ(out.str(), "");
}

// The times show how the milliseconds are written as seconds: 1250 gives 1.25, 2000 gives 2
// without decimals, and 1 gives 0.001. A name is quoted in the message, a MAC address is not.
INSTANTIATE_TEST_SUITE_P(
    Table, CliShowMissingTest,
    ::testing::Values(
        MissingCase{"macAfterAFraction", {"02:4e:56:00:80:01", kDevice}, std::chrono::milliseconds(1250),
                    "veltrane-cli: no device with the MAC address 02:4e:56:00:80:01 answered within 1.25 s\n"},
        MissingCase{"nameAfterWholeSeconds", {"Shelf", std::nullopt}, std::chrono::seconds(2),
                    "veltrane-cli: no device named \"Shelf\" answered within 2 s\n"},
        MissingCase{"nameAfterAMillisecond", {"Shelf", std::nullopt}, std::chrono::milliseconds(1),
                    "veltrane-cli: no device named \"Shelf\" answered within 0.001 s\n"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace veltrane::cli
