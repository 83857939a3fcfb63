// SPDX-License-Identifier: MIT
// veltrane-cli list --check-web against the simulator: each device's web port tried, the
// column `web` in every format.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/cli_test_support.h"
#include "tests/fakes/delimited_text.h"

namespace veltrane::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;

// One device listening on its web port, one whose port nobody listens on, one whose IP text
// names no address.
const DevicesJson kDevices{R"({"devices": [
    {"name": "Listening", "mac": "02:4e:56:00:50:01", "ip": "127.0.0.91", "webPort": 8091,
     "webListen": true},
    {"name": "Closed", "mac": "02:4e:56:00:50:02", "ip": "127.0.0.92", "webPort": 8092},
    {"name": "Unaddressed", "mac": "02:4e:56:00:50:03", "ip": "cam.local"}]})"};

class CliCheckWeb : public CliTest {};

TEST_F(CliCheckWeb, jsonTellsForEachDeviceWhetherItsWebPortTakesAConnection) {
  StartDevsim(kDevices);

  const CliRun run = RunCli({"list", "--check-web", "--format", "json", "--expect", "3"});

  ASSERT_EQ(run.status, 0) << run.err;
  const QJsonArray rows = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).array();
  ASSERT_THAT(rows, SizeIs(3)) << run.out;
  std::vector<std::string> web;
  for (const QJsonValue row : rows) {
    web.push_back(row["name"].toString().toStdString() + ": " + row["web"].toString().toStdString());
  }
  EXPECT_THAT(web, ElementsAre("Listening: reachable", "Closed: refused", "Unaddressed: no address"));
}

TEST_F(CliCheckWeb, csvAndTableEndWithTheWebColumn) {
  StartDevsim(kDevices);

  const CliRun csv = RunCli({"list", "--check-web", "--format", "csv", "--expect", "3"});
  const CliRun table = RunCli({"list", "--check-web", "--expect", "3"});

  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto records = testing::ParseCsv(csv.out);
  ASSERT_TRUE(records) << csv.out;
  ASSERT_THAT(*records, SizeIs(4));
  EXPECT_THAT((*records)[0], ElementsAre("name", "ip", "mac", "web_url", "interfaces", "web"));
  EXPECT_EQ((*records)[2].back(), "refused");
  ASSERT_EQ(table.status, 0) << table.err;
  const std::vector<std::string> lines = Lines(table.out);
  ASSERT_THAT(lines, SizeIs(4));
  EXPECT_THAT(lines[0], ::testing::MatchesRegex("Name +IP address +MAC address +Web address +Interfaces +Web"));
  EXPECT_THAT(lines[3], ::testing::EndsWith("no address"));
}

// A port whose listener takes no more connections: the kernel drops the SYN, as a host
// behind a filter does, and the connection never comes to an end.
class FullListener {
 public:
  FullListener(const char* ip, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, ip, &address.sin_addr);
    const auto* at = reinterpret_cast<const sockaddr*>(&address);
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(::bind(listener_, at, sizeof address), 0);
    EXPECT_EQ(::listen(listener_, 0), 0);
    // One connection fills a backlog of 0; it is never accepted.
    filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(::connect(filler_, at, sizeof address), 0);
  }
  ~FullListener() {
    ::close(filler_);
    ::close(listener_);
  }
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;

 private:
  int listener_ = -1;
  int filler_ = -1;
};

TEST_F(CliCheckWeb, aPortThatNeverAnswersIsNoAnswerWithinTheTimeout) {
  const FullListener full("127.0.0.95", 8095);
  StartDevsim({R"({"devices": [
      {"name": "Filtered", "mac": "02:4e:56:00:50:05", "ip": "127.0.0.95", "webPort": 8095}]})"});

  const CliRun run = RunCli({"list", "--check-web", "--format", "csv", "--expect", "1", "--timeout", "0.5"});

  ASSERT_EQ(run.status, 0) << run.err;
  const auto records = testing::ParseCsv(run.out);
  ASSERT_TRUE(records) << run.out;
  ASSERT_THAT(*records, SizeIs(2));
  EXPECT_EQ((*records)[1].back(), "no answer");
}

TEST_F(CliCheckWeb, withoutItTheListHasNoWebColumn) {
  StartDevsim(kDevices);

  const CliRun run = RunCli({"list", "--format", "json", "--expect", "3"});

  ASSERT_EQ(run.status, 0) << run.err;
  const QJsonArray rows = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).array();
  ASSERT_THAT(rows, SizeIs(3));
  EXPECT_FALSE(rows[0].toObject().contains("web"));
}

}  // namespace
}  // namespace veltrane::e2e
