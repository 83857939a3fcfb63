// SPDX-License-Identifier: MIT
// veltrane-cli watch against the simulator: the end on SIGINT or SIGTERM, and the end when its
// output's reader has gone. Its rounds, events and lines are told over the fake socket layer
// (tests/unit/cli_watch_test.cpp).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/cli_test_support.h"

namespace veltrane::e2e {
namespace {

using ::testing::MatchesRegex;
using ::testing::SizeIs;

constexpr const char* kCamA = "02:4e:56:00:40:01";
// As watch prints the local time: ISO 8601 with the offset.
constexpr const char* kTimeStamp = "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}";

DevicesJson CamA(const char* ip) {
  return {std::string(R"({"devices": [{"name": "Cam-A", "mac": ")") + kCamA + R"(", "ip": ")" + ip +
          R"("}]})"};
}

// One line of the jsonl output, as "EVENT MAC [changed fields]" beside its object.
struct Event {
  QJsonObject object;
  std::string text;
};

std::vector<Event> Events(const std::string& out) {
  std::vector<Event> events;
  for (const std::string& line : Lines(out)) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    const QJsonObject object = document.object();
    std::string text = object["event"].toString().toStdString() + " " + object["mac"].toString().toStdString();
    for (const QJsonValue field : object["changed"].toArray()) text += " " + field.toString().toStdString();
    events.push_back({object, text});
  }
  return events;
}

class CliWatch : public CliTest {
 protected:
  // Lets the watch run at least one whole round against the simulator now playing: a
  // round that began after the simulator's first logged discovery has ended once it logs
  // the `rounds`+1st.
  void AwaitRounds(std::size_t rounds) {
    ASSERT_THAT(devsim->WaitForLogLines(rounds + 1, std::chrono::seconds(20)), SizeIs(rounds + 1));
  }
};

// The line of --format jsonl as written, the time stamp aside: the time, the event and the
// changed fields, then the device's members as the list's JSON has them.
TEST_F(CliWatch, jsonlLineHoldsTheTimeTheEventAndTheListsObject) {
  StartDevsim({std::string(R"({"devices": [{"name": "Cam \"A\" \\", "mac": ")") + kCamA +
               R"(", "ip": "127.0.0.81"}]})"});
  CliProcess cli({"watch", "--interval", "0.3", "--timeout", "0.2", "--format", "jsonl"});
  AwaitRounds(1);

  cli.Signal(SIGINT);
  const CliRun run = cli.Wait();

  ASSERT_EQ(run.status, 0) << run.err;
  const std::string start = "{\"time\": \"";
  const std::size_t stampEnd = run.out.find('"', start.size());
  ASSERT_EQ(run.out.substr(0, start.size()), start) << run.out;
  ASSERT_NE(stampEnd, std::string::npos) << run.out;
  EXPECT_THAT(run.out.substr(start.size(), stampEnd - start.size()), MatchesRegex(kTimeStamp));
  EXPECT_EQ(run.out.substr(stampEnd),
            std::string("\", \"event\": \"appeared\", \"changed\": [], \"name\": \"Cam \\\"A\\\" \\\\\", "
                        "\"ip\": \"127.0.0.81\", \"mac\": \"") +
                kCamA + "\", \"web_url\": \"http://127.0.0.81:80\", \"interfaces\": [\"lo\"]}\n");
}

struct StopCase {
  const char* name;
  int signal;
  const char* listening;  // long enough that the signal comes while the round listens, or not
};

class CliWatchStopped : public CliWatch, public ::testing::WithParamInterface<StopCase> {};

// The round under way ends and is told; a wait between rounds ends at once: the hour's
// interval never passes before the program's time limit.
TEST_P(CliWatchStopped, endsWithStatusZeroAfterTheRoundUnderWay) {
  const StopCase& c = GetParam();
  StartDevsim(CamA("127.0.0.81"));
  CliOptions backstop;
  backstop.timeLimit = std::chrono::seconds(30);
  CliProcess cli({"watch", "--interval", "3600", "--timeout", c.listening, "--format", "jsonl"}, backstop);
  ASSERT_THAT(devsim->WaitForLogLines(1, std::chrono::seconds(20)), SizeIs(1));

  cli.Signal(c.signal);
  const CliRun run = cli.Wait();

  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<Event> events = Events(run.out);
  ASSERT_THAT(events, SizeIs(1));
  EXPECT_EQ(events[0].text, "appeared " + std::string(kCamA));
  EXPECT_THAT(devsim->LogLines(), SizeIs(1)) << "no round after the signal";
}

INSTANTIATE_TEST_SUITE_P(Signals, CliWatchStopped,
                         ::testing::Values(StopCase{"sigintWhileListening", SIGINT, "2"},
                                           StopCase{"sigtermWhileListening", SIGTERM, "2"},
                                           StopCase{"sigintAroundTheWait", SIGINT, "0.1"},
                                           StopCase{"sigtermAroundTheWait", SIGTERM, "0.1"}),
                         [](const ::testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

struct GoneReaderCase {
  const char* name;
  const char* format;
  std::size_t linesRead;  // before the reader closes its end; 0: before the program starts
  friend void PrintTo(const GoneReaderCase& c, std::ostream* os) { *os << c.name; }
};

class CliWatchReaderGone : public CliWatch, public ::testing::WithParamInterface<GoneReaderCase> {};

// `veltrane-cli watch | head -1`: the reader goes after the first line while watch waits the
// hour between its rounds, and it ends then, not at its next line; a reader gone before the
// first line fails the write of that line. Either way "write error", exit status 1, and no
// round after it. The time limit is a backstop, far below the interval.
TEST_P(CliWatchReaderGone, endsWithAWriteErrorAtOnce) {
  const GoneReaderCase& c = GetParam();
  StartDevsim(CamA("127.0.0.81"));
  CliOptions options;
  options.timeLimit = std::chrono::seconds(30);
  options.linesRead = c.linesRead;

  const CliRun run = RunCli({"watch", "--interval", "3600", "--timeout", "0.2", "--format", c.format}, options);

  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "veltrane-cli: write error: Broken pipe\n");
  EXPECT_THAT(Lines(run.out), SizeIs(c.linesRead));
  EXPECT_THAT(devsim->LogLines(), SizeIs(1)) << "no round after the output failed";
}

INSTANTIATE_TEST_SUITE_P(Readers, CliWatchReaderGone,
                         ::testing::Values(GoneReaderCase{"tableReadForOneLine", "table", 1},
                                           GoneReaderCase{"jsonlReadForOneLine", "jsonl", 1},
                                           GoneReaderCase{"goneBeforeTheFirstLine", "table", 0}),
                         [](const ::testing::TestParamInfo<GoneReaderCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace veltrane::e2e
