// SPDX-License-Identifier: MIT
// veltrane-cli watch against the simulator: devices appearing, changing and going as the
// simulator is restarted with other devices, and the end on SIGINT or SIGTERM.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/e2e/cli/cli_test_support.h"

namespace veltrane::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::SizeIs;

constexpr const char* kCamA = "02:4e:56:00:40:01";
constexpr const char* kCamB = "02:4e:56:00:40:02";
// ISO 8601 local time with the offset from UTC.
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

TEST_F(CliWatch, jsonlTellsEachAppearanceChangeAndDepartureOnceAndEndsOnSigint) {
  StartDevsim(CamA("127.0.0.81"));
  CliProcess cli({"watch", "--interval", "0.3", "--timeout", "0.2", "--gone-after", "3", "--format",
                  "jsonl"});
  AwaitRounds(1);
  // Cam-A takes another address and Cam-B comes up, each for one round at least.
  devsim.reset();
  StartDevsim({std::string(R"({"devices": [{"name": "Cam-A", "mac": ")") + kCamA +
               R"(", "ip": "127.0.0.82"}, {"name": "Cam-B", "mac": ")" + kCamB +
               R"(", "ip": "127.0.0.83", "webPort": 8080}]})"});
  AwaitRounds(2);
  // Both silent for more than three rounds.
  devsim.reset();
  StartDevsim({R"({"devices": []})"});
  AwaitRounds(4);

  cli.Signal(SIGINT);
  const CliRun run = cli.Wait();

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, IsEmpty());
  const std::vector<Event> events = Events(run.out);
  std::vector<std::string> texts;
  for (const Event& event : events) texts.push_back(event.text);
  EXPECT_THAT(texts, ElementsAre("appeared " + std::string(kCamA), "changed " + std::string(kCamA) + " ip web_url",
                                 "appeared " + std::string(kCamB), "gone " + std::string(kCamA),
                                 "gone " + std::string(kCamB)));
  ASSERT_THAT(events, SizeIs(5));
  for (const Event& event : events) {
    EXPECT_THAT(event.object["time"].toString().toStdString(), MatchesRegex(kTimeStamp));
    EXPECT_TRUE(event.object["interfaces"].isArray());
  }
  EXPECT_EQ(events[0].object["ip"].toString(), "127.0.0.81");
  EXPECT_EQ(events[1].object["ip"].toString(), "127.0.0.82");
  EXPECT_EQ(events[1].object["name"].toString(), "Cam-A");
  EXPECT_EQ(events[2].object["web_url"].toString(), "http://127.0.0.83:8080");
  // A gone device is told as it was heard last.
  EXPECT_EQ(events[3].object["ip"].toString(), "127.0.0.82");
}

TEST_F(CliWatch, tableLineHoldsTheTimeTheEventAndTheDevice) {
  StartDevsim(CamA("127.0.0.81"));
  CliProcess cli({"watch", "--interval", "0.3", "--timeout", "0.2"});
  AwaitRounds(1);

  cli.Signal(SIGINT);
  const CliRun run = cli.Wait();

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(Lines(run.out), ElementsAre(MatchesRegex(std::string(kTimeStamp) + "  appeared  " + kCamA +
                                                       "  Cam-A  127\\.0\\.0\\.81  http://127\\.0\\.0\\.81:80  lo")));
}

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

// Device text reaches the terminal plain: an escape sequence or invalid UTF-8 in a name
// shows as U+FFFD, in the table and in the JSON lines alike.
TEST_F(CliWatch, hostileNamesArePrintedPlain) {
  StartDevsim({std::string(R"({"devices": [{"name": "\u001b[2Jcam\u0007", "mac": ")") + kCamA +
               R"(", "ip": "127.0.0.81"}]})"});
  for (const char* format : {"table", "jsonl"}) {
    CliProcess cli({"watch", "--interval", "0.3", "--timeout", "0.2", "--format", format});
    AwaitRounds(devsim->LogLines().size() + 1);

    cli.Signal(SIGINT);
    const CliRun run = cli.Wait();

    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << format;
    EXPECT_EQ(run.out.find('\a'), std::string::npos) << format;
    EXPECT_NE(run.out.find("\xEF\xBF\xBD[2Jcam\xEF\xBF\xBD"), std::string::npos) << format << ": " << run.out;
  }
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

}  // namespace
}  // namespace veltrane::e2e
