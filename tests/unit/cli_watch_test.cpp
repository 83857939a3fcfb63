// SPDX-License-Identifier: MIT
// veltrane-cli's watch over the fake socket layer, its rounds on the virtual clock: devices
// appearing, changing and going, the lines of both formats, and device text made plain.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/cli_command_test.h"

namespace veltrane::cli {
namespace {

using namespace std::chrono_literals;
using fakes::Announcement;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using ::testing::SizeIs;

const MacAddress kCamA{0x02, 0x4e, 0x56, 0x00, 0x40, 0x01};
const MacAddress kCamB{0x02, 0x4e, 0x56, 0x00, 0x40, 0x02};
// ISO 8601 local time with the offset from UTC.
constexpr const char* kTimeStamp = "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::istringstream in(text); std::getline(in, line);) lines.push_back(line);
  return lines;
}

class CliWatchTest : public CliCommandTest {
 protected:
  CliWatchTest() {
    invocation.command = Command::Watch;
    invocation.interval = 300ms;
    invocation.listening = 200ms;
    invocation.goneAfter = 3;
  }

  // Runs `rounds` rounds; before each after the first, `between` may change the devices.
  ExitStatus Watch(int rounds, const std::function<void(int round)>& between = {}) {
    stopping.requested = false;
    stopping.onWait = [&, rounds, before = stopping.waits()](int waits) {
      if (waits - before == rounds) {
        stopping.requested = true;
      } else if (between) {
        between(waits - before + 1);
      }
    };
    return Run(RunWatch);
  }
};

TEST_F(CliWatchTest, jsonlTellsEachAppearanceChangeAndDepartureOnce) {
  invocation.format = OutputFormat::Jsonl;
  auto& camA = scripted.Add({kCamA, Announcement(kCamA, "Cam-A", "10.0.0.81"), {}});

  // Round 2: Cam-A takes another address and Cam-B comes up; from round 4 both are silent.
  ASSERT_EQ(Watch(7,
                  [&](int round) {
                    if (round == 2) {
                      camA.announcement = Announcement(kCamA, "Cam-A", "10.0.0.82");
                      fakes::Bytes camB = Announcement(kCamB, "Cam-B", "10.0.0.83");
                      camB[48] = 0x90;  // web port 8080
                      camB[49] = 0x1F;
                      scripted.Add({kCamB, camB, {}});
                    }
                    if (round == 4) {
                      for (auto& device : scripted.devices()) device.announcement.clear();
                    }
                  }),
            ExitStatus::Success)
      << errors.str();

  EXPECT_EQ(errors.str(), "");
  std::vector<std::string> texts;
  std::vector<QJsonObject> objects;
  for (const std::string& line : Lines(out.str())) {
    QJsonParseError error{};
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << line;
    std::string text = object["event"].toString().toStdString() + " " + object["mac"].toString().toStdString();
    for (const QJsonValue field : object["changed"].toArray()) text += " " + field.toString().toStdString();
    texts.push_back(text);
    objects.push_back(object);
    EXPECT_THAT(object["time"].toString().toStdString(), MatchesRegex(kTimeStamp));
    EXPECT_TRUE(object["interfaces"].isArray());
  }
  EXPECT_THAT(texts, ElementsAre("appeared 02:4e:56:00:40:01", "changed 02:4e:56:00:40:01 ip web_url",
                                 "appeared 02:4e:56:00:40:02", "gone 02:4e:56:00:40:01", "gone 02:4e:56:00:40:02"));
  ASSERT_THAT(objects, SizeIs(5));
  EXPECT_EQ(objects[0]["ip"].toString(), "10.0.0.81");
  EXPECT_EQ(objects[1]["ip"].toString(), "10.0.0.82");
  EXPECT_EQ(objects[2]["web_url"].toString(), "http://10.0.0.83:8080");
  // A gone device is told as it was heard last.
  EXPECT_EQ(objects[3]["ip"].toString(), "10.0.0.82");
}

// Each round's discovery starts an interval after the one before, however long it listened.
TEST_F(CliWatchTest, roundsStartAnIntervalApart) {
  scripted.Add({kCamA, Announcement(kCamA, "Cam-A", "10.0.0.81"), {}});

  ASSERT_EQ(Watch(3), ExitStatus::Success) << errors.str();

  std::vector<std::chrono::microseconds> starts;
  for (const auto& sent : sockets.sent()) starts.push_back(sent.at);
  EXPECT_THAT(starts, ElementsAre(0ms, 300ms, 600ms));
}

TEST_F(CliWatchTest, tableLineHoldsTheTimeTheEventAndTheDevice) {
  sockets.interfaces = {{.index = fakes::FakeSocketLayer::kDefaultInterface, .name = "eth0",
                         .address = 0x0A000001, .netmask = 0xFF000000, .up = true, .loopback = false,
                         .broadcasts = true}};
  scripted.Add({kCamA, Announcement(kCamA, "Cam-A", "10.0.0.81"), {}});

  ASSERT_EQ(Watch(1), ExitStatus::Success) << errors.str();

  EXPECT_THAT(Lines(out.str()),
              ElementsAre(MatchesRegex(std::string(kTimeStamp) +
                                       "  appeared  02:4e:56:00:40:01  Cam-A  10\\.0\\.0\\.81  http://10\\.0\\.0\\.81:80  eth0")));
}

// Two devices answer with Cam-A's MAC, each from its own address; Gate answers first, goes silent
// from round 2 and is gone in round 4 (3 rounds unheard), which ends the clash. Each device
// appears once, neither passes for the other as changed, and the clash is told twice: when it
// begins and when it ends, in both forms.
TEST_F(CliWatchTest, aMacClashIsToldWhenItBeginsAndWhenItEnds) {
  sockets.interfaces = {{.index = fakes::FakeSocketLayer::kDefaultInterface, .name = "eth0",
                         .address = 0x0A000001, .netmask = 0xFF000000, .up = true, .loopback = false,
                         .broadcasts = true}};
  for (const OutputFormat format : {OutputFormat::Table, OutputFormat::Jsonl}) {
    invocation.format = format;
    out.str("");
    scripted.devices().clear();
    scripted.Add({kCamA, Announcement(kCamA, "Yard", "10.0.0.81"), {}, 5ms, {fakes::FakeSocketLayer::kDefaultInterface},
                  0x0A000051});
    scripted.Add({kCamA, Announcement(kCamA, "Gate", "10.0.0.82"), {}, 3ms, {fakes::FakeSocketLayer::kDefaultInterface},
                  0x0A000052});

    ASSERT_EQ(Watch(5, [&](int round) { if (round == 2) scripted.devices()[1].announcement.clear(); }),
              ExitStatus::Success)
        << errors.str();

    const std::vector<std::string> lines = Lines(out.str());
    if (format == OutputFormat::Table) {
      const std::string clash = "  mac-clash \\((begins|ends)\\)  02:4e:56:00:40:01  Yard 10\\.0\\.0\\.81 eth0 \\| Gate 10\\.0\\.0\\.82 eth0";
      EXPECT_THAT(lines, ElementsAre(MatchesRegex(std::string(kTimeStamp) + "  appeared  02:4e:56:00:40:01  Gate .*"),
                                     MatchesRegex(std::string(kTimeStamp) + "  appeared  02:4e:56:00:40:01  Yard .*"),
                                     MatchesRegex(std::string(kTimeStamp) + clash),
                                     MatchesRegex(std::string(kTimeStamp) + "  gone  02:4e:56:00:40:01  Gate .*"),
                                     MatchesRegex(std::string(kTimeStamp) + clash)))
          << out.str();
      continue;
    }
    ASSERT_THAT(lines, SizeIs(5)) << out.str();
    for (const std::size_t i : {2u, 4u}) {
      const QJsonObject clash = QJsonDocument::fromJson(QByteArray::fromStdString(lines[i])).object();
      EXPECT_EQ(clash["event"].toString(), "mac-clash");
      EXPECT_EQ(clash["clash"].toString(), i == 2 ? "begins" : "ends");
      EXPECT_EQ(clash["mac"].toString(), "02:4e:56:00:40:01");
      const QJsonArray devices = clash["devices"].toArray();
      ASSERT_THAT(devices, SizeIs(2)) << lines[i];
      EXPECT_EQ(devices[0].toObject()["name"].toString(), "Yard");
      EXPECT_EQ(devices[1].toObject()["ip"].toString(), "10.0.0.82");
    }
  }
}

// An escape sequence or a control character in a name shows as U+FFFD, in the table and in
// the JSON lines alike.
TEST_F(CliWatchTest, hostileNamesArePrintedPlain) {
  scripted.Add({kCamA, Announcement(kCamA, "\x1b[2Jcam\a", "10.0.0.81"), {}});
  for (const OutputFormat format : {OutputFormat::Table, OutputFormat::Jsonl}) {
    invocation.format = format;
    out.str("");

    ASSERT_EQ(Watch(1), ExitStatus::Success) << errors.str();

    EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find('\a'), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\xEF\xBF\xBD[2Jcam\xEF\xBF\xBD"), std::string::npos) << out.str();
  }
}

}  // namespace
}  // namespace veltrane::cli
