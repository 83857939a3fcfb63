// SPDX-License-Identifier: MIT
// An earlier run's audit log read into the retries of the next.
#include "cli/provision_history.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

namespace veltrane::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test writes a small audit log, lets ReadHistory replay it into a fresh RetrySchedule, and
// checks both sides of the result: the remarks returned and what the schedule then holds for a
// device. One fixed instant serves as the present throughout, so no waiting time passes between
// reading and checking.
constexpr MacAddress kA{0x02, 0x4e, 0x56, 0, 0x40, 1};
constexpr MacAddress kB{0x02, 0x4e, 0x56, 0, 0x40, 2};
constexpr MacAddress kC{0x02, 0x4e, 0x56, 0, 0x40, 3};
const MonotonicTime kNow{};

// The reason reads "refused" whatever the outcome, even beside "confirmed", so the expected counts
// must follow from the outcome alone.
std::string Line(const char* mac, const char* outcome) {
  return std::string(R"({"time": "2027-01-05T01:30:00Z", "mac": ")") + mac + R"(", "outcome": ")" + outcome +
         R"(", "reason": "refused"})" + "\n";
}

class ProvisionHistory : public ::testing::Test {
 protected:
  // The stream is a temporary, closed at the end of its statement, so the text is in the file
  // before the path is returned. A second call in one test replaces the log.
  std::string Write(const std::string& text) {
    const std::string path = folder.filePath("audit.jsonl").toStdString();
    std::ofstream(path) << text;
    return path;
  }
  QTemporaryDir folder;
  RetrySchedule retries{{3, std::chrono::seconds(1), 2}};
};

TEST_F(ProvisionHistory, failuresCountAgainAndAConfirmationStartsAfresh) {
  // The first device ends with two failures, as "refused" and "no answer" both count and "sending"
  // does not; the second has one, which "confirmed" clears to 0.
  const std::string path = Write(Line("02:4e:56:00:40:01", "sending") + Line("02:4e:56:00:40:01", "refused") +
                                 Line("02:4e:56:00:40:01", "sending") + Line("02:4e:56:00:40:01", "no answer") +
                                 Line("02:4e:56:00:40:02", "sending") + Line("02:4e:56:00:40:02", "refused") +
                                 Line("02:4e:56:00:40:02", "sending") + Line("02:4e:56:00:40:02", "confirmed"));
  EXPECT_THAT(ReadHistory(path, retries, kNow), IsEmpty());
  EXPECT_EQ(retries.Failures(kA), 2u);
  EXPECT_FALSE(retries.Due(kA, kNow)) << "its wait starts again at the restart";
  EXPECT_EQ(retries.Failures(kB), 0u);
}

TEST_F(ProvisionHistory, aDeviceGivenUpStaysGivenUp) {
  std::string text;
  for (int i = 0; i < 3; ++i) text += Line("02:4e:56:00:40:01", "sending") + Line("02:4e:56:00:40:01", "refused");
  text += Line("02:4e:56:00:40:01", "given up");
  EXPECT_THAT(ReadHistory(Write(text), retries, kNow), IsEmpty());
  EXPECT_TRUE(retries.GivenUp(kA));
}

TEST_F(ProvisionHistory, saysWhatTheLogLeavesOpen) {
  const std::string path =
      Write(Line("02:4e:56:00:40:03", "sending") + "{\"half a line\n" + Line("02:4e:56:00:40:01", "refused"));
  EXPECT_THAT(ReadHistory(path, retries, kNow),
              ElementsAre(path + " line 2 is no entry of the audit log: passed over",
                          "the update of 02:4e:56:00:40:03 went out as the last run ended; the device is taken "
                          "as it now reports itself"));
  EXPECT_EQ(retries.Failures(kC), 0u);
  EXPECT_EQ(retries.Failures(kA), 1u);
}

TEST_F(ProvisionHistory, aMissingLogSaysNothing) {
  EXPECT_THAT(ReadHistory(folder.filePath("none.jsonl").toStdString(), retries, kNow), IsEmpty());
}

}  // namespace
}  // namespace veltrane::cli
