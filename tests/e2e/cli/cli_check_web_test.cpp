// SPDX-License-Identifier: MIT
// veltrane-cli list --check-web against the simulator: each device's web port tried at the
// address its reply came from, the column `web` in every format.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <string>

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

// Descriptors veltrane-cli may hold in the test of a low limit: its discovery's two sockets
// and the standard three, and a few over.
constexpr int kDescriptorLimit = 12;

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
  const auto records = fakes::ParseCsv(csv.out);
  ASSERT_TRUE(records) << csv.out;
  ASSERT_THAT(*records, SizeIs(4));
  EXPECT_THAT((*records)[0], ElementsAre("name", "ip", "mac", "web_url", "interfaces", "web"));
  EXPECT_EQ((*records)[2].back(), "refused");
  ASSERT_EQ(table.status, 0) << table.err;
  const std::vector<std::string> lines = Lines(table.out);
  ASSERT_THAT(lines, SizeIs(5));
  EXPECT_THAT(lines[0], ::testing::MatchesRegex("Name +IP address +MAC address +Web address +Interfaces +Web"));
  EXPECT_THAT(lines[3], ::testing::EndsWith("no address"));
  EXPECT_EQ(lines[4], "3 devices");
}

sockaddr_in Endpoint(const char* ip, std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  ::inet_pton(AF_INET, ip, &address.sin_addr);
  return address;
}

// A TCP socket listening at `address`; `flags` as socket(2) takes them.
int Listening(const sockaddr_in& address, int backlog, int flags = 0) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
  EXPECT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(::listen(listener, backlog), 0);
  return listener;
}

// A port whose listener takes no more connections: the kernel drops the SYN, as a host
// behind a filter does, and the connection never comes to an end.
class FullListener {
 public:
  FullListener(const char* ip, std::uint16_t port) {
    const sockaddr_in address = Endpoint(ip, port);
    listener_ = Listening(address, 0);
    // One connection fills a backlog of 0; it is never accepted.
    filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(::connect(filler_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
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
  const auto records = fakes::ParseCsv(run.out);
  ASSERT_TRUE(records) << run.out;
  ASSERT_THAT(*records, SizeIs(2));
  EXPECT_EQ((*records)[1].back(), "no answer");
}

// A listening port that counts the connections made to it, accepted once the run is over.
class CountingListener {
 public:
  CountingListener(const char* ip, std::uint16_t port) : listener_(Listening(Endpoint(ip, port), 16, SOCK_NONBLOCK)) {}
  ~CountingListener() { ::close(listener_); }
  CountingListener(const CountingListener&) = delete;
  CountingListener& operator=(const CountingListener&) = delete;

  // The connections made since the last call: each was accepted by the kernel, closed or not.
  int Connections() const {
    int count = 0;
    for (int socket; (socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++count) ::close(socket);
    return count;
  }

 private:
  int listener_ = -1;
};

// A responder at 127.0.0.1 that names another host, 127.0.0.97, as its web address; a device
// that answers from its own address; one whose web port is 0.
constexpr const char* kElsewhere = "02:4e:56:00:50:07";
constexpr const char* kItself = "02:4e:56:00:50:08";
constexpr const char* kPortZero = "02:4e:56:00:50:09";
const DevicesJson kNamingOthers{R"({"devices": [
    {"name": "Elsewhere", "mac": "02:4e:56:00:50:07", "ip": "127.0.0.97", "webPort": 8097,
     "sendsFrom": "127.0.0.1"},
    {"name": "Itself", "mac": "02:4e:56:00:50:08", "ip": "127.0.0.98", "webPort": 8098},
    {"name": "PortZero", "mac": "02:4e:56:00:50:09", "ip": "127.0.0.99", "webPort": 0}]})"};

// The web state of each device by its MAC address, read from the list in `format`.
std::map<std::string, std::string> WebStates(const std::string& format, const std::string& out) {
  std::map<std::string, std::string> states;
  if (format == "json") {
    for (const QJsonValue row : QJsonDocument::fromJson(QByteArray::fromStdString(out)).array()) {
      states[row["mac"].toString().toStdString()] = row["web"].toString().toStdString();
    }
  } else if (format == "csv") {
    const auto records = fakes::ParseCsv(out);
    if (!records || records->empty()) return states;
    const fakes::Record& header = records->front();
    const auto column = [&](const char* name) {
      return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    for (std::size_t r = 1; r < records->size(); ++r) {
      const fakes::Record& record = (*records)[r];
      if (record.size() == header.size()) states[record[column("mac")]] = record[column("web")];
    }
  } else if (format == "openmetrics") {
    const std::regex series(R"re(veltrane_device_web_state\{mac="([^"]+)",state="([^"]+)"\} 1)re");
    for (const std::string& line : Lines(out)) {
      if (std::smatch match; std::regex_match(line, match, series)) states[match[1]] = match[2];
    }
  } else {
    // The table: the MAC address in its column, the state the last column, after two blanks.
    const std::regex row(R"re(.*  ([0-9a-f:]{17})  .*  ([a-z ]+))re");
    for (const std::string& line : Lines(out)) {
      if (std::smatch match; std::regex_match(line, match, row)) states[match[1]] = match[2];
    }
  }
  return states;
}

class CliCheckWebFormat : public CliCheckWeb, public ::testing::WithParamInterface<const char*> {};

TEST_P(CliCheckWebFormat, aWebAddressOnAnotherHostIsToldAndNeverConnectedTo) {
  const CountingListener elsewhere("127.0.0.97", 8097);
  const CountingListener itself("127.0.0.98", 8098);
  StartDevsim(kNamingOthers);

  const CliRun run = RunCli({"list", "--check-web", "--format", GetParam(), "--expect", "3"});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(WebStates(GetParam(), run.out),
            (std::map<std::string, std::string>{{kElsewhere, "other host"}, {kItself, "reachable"},
                                                {kPortZero, "no address"}}))
      << run.out;
  EXPECT_EQ(elsewhere.Connections(), 0) << "the host a reply names is not the device";
  EXPECT_EQ(itself.Connections(), 1) << "the device's own address is tried once";
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, CliCheckWebFormat, ::testing::Values("table", "csv", "json", "openmetrics"),
                         [](const auto& test) { return std::string(test.param); });

TEST_F(CliCheckWeb, everyPortIsTriedWithinADescriptorLimitTooLowForAllAtOnce) {
  // Twice as many devices as the limit leaves descriptors: half listen, half refuse.
  constexpr int kCount = 24;
  std::string devices = R"({"devices": [)";
  std::map<std::string, std::string> expected;
  for (int i = 0; i < kCount; ++i) {
    char mac[18];
    std::snprintf(mac, sizeof mac, "02:4e:56:00:51:%02x", i);
    const std::string ip = "127.0.1." + std::to_string(i + 1);
    devices += std::string(i > 0 ? "," : "") + R"({"mac": ")" + mac + R"(", "ip": ")" + ip +
               R"(", "webPort": )" + std::to_string(8200 + i) + (i % 2 == 0 ? R"(, "webListen": true})" : "}");
    expected[mac] = i % 2 == 0 ? "reachable" : "refused";
  }
  StartDevsim({devices + "]}"});

  // The soft and the hard limit both, so that none can be raised.
  const CliRun run = RunCli({"-c", "ulimit -n " + std::to_string(kDescriptorLimit) + " && exec \"$0\" \"$@\"",
                             CliProgram(), "list", "--check-web", "--format", "json", "--expect",
                             std::to_string(kCount)},
                            CliOptions{.program = "/bin/sh"});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(WebStates("json", run.out), expected) << "none told \"no answer\" for want of a descriptor";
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
