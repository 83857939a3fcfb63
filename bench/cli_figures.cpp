// SPDX-License-Identifier: MIT
#include "bench/cli_figures.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/cli/cli_process.h"
#include "tools/devsim/harness/devsim_process.h"
#include "tests/e2e/devsim/two_devices.h"

namespace {

using namespace std::chrono;
using veltrane::e2e::CliProcess;
using veltrane::e2e::CliRun;

constexpr int kScaleDevices = 10'000;
constexpr int kScaleRuns = 3;
constexpr int kExpectRuns = 50;
constexpr milliseconds kDefaultListening{2000};

double Millis(steady_clock::duration d) { return duration<double, std::milli>(d).count(); }

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

double Percentile95(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() * 95 / 100];
}

// One device on port 1638, played here so the moment of its reply is known to the
// microsecond: it waits for a discovery request and answers it with a first-form reply.
class OneDevice {
 public:
  OneDevice() : socket_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(1638);
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("cannot bind UDP port 1638 for the bench's device");
    }
  }
  ~OneDevice() { ::close(socket_); }
  OneDevice(const OneDevice&) = delete;
  OneDevice& operator=(const OneDevice&) = delete;

  // When the request came and when the reply went; nothing within 5 s leaves both empty.
  struct Exchange {
    steady_clock::time_point requested;
    steady_clock::time_point replied;
  };
  Exchange AnswerOneDiscovery() {
    pollfd readable{socket_, POLLIN, 0};
    if (::poll(&readable, 1, 5000) != 1) return {};
    std::uint8_t request[1024];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ::recvfrom(socket_, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    const steady_clock::time_point requested = steady_clock::now();
    const std::vector<std::uint8_t> reply = veltrane::e2e::LobbyDiscoveryReply();
    ::sendto(socket_, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&from), fromLength);
    return {requested, steady_clock::now()};
  }

 private:
  int socket_;
};

qsizetype ListedInJson(const std::string& out) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(out)).array().size();
}

Figures MeasureScale() {
  veltrane::e2e::DevsimProcess devsim({"--count", std::to_string(kScaleDevices)});
  std::vector<double> walls, cpuPerDevice;
  qsizetype fewestListed = kScaleDevices;
  for (int run = 0; run < kScaleRuns; ++run) {
    const CliRun list = veltrane::e2e::RunCli({"list", "--format", "json"});
    const qsizetype listed = list.status == 0 ? ListedInJson(list.out) : 0;
    fewestListed = std::min(fewestListed, listed);
    walls.push_back(Millis(list.wall()));
    cpuPerDevice.push_back(static_cast<double>(list.cpu.count()) / static_cast<double>(std::max<qsizetype>(listed, 1)));
  }
  const std::string label = "cli: list --format json, N=" + std::to_string(kScaleDevices) + ": ";
  return {
      {label + "listed / answered (fewest of " + std::to_string(kScaleRuns) + ")",
       std::to_string(fewestListed) + " / " + std::to_string(kScaleDevices), "all"},
      {label + "start to exit, median / max (ms)",
       Format("%.0f", Median(walls)) + " / " + Format("%.0f", *std::max_element(walls.begin(), walls.end())),
       "<= " + std::to_string(kDefaultListening.count() + 100)},
      {label + "CPU per listed device, median (us)", Format("%.1f", Median(cpuPerDevice)), ""},
  };
}

Figures MeasureExpectOne() {
  OneDevice device;
  std::vector<double> replyToExit, startToRequest;
  int listed = 0;
  for (int run = 0; run < kExpectRuns; ++run) {
    CliProcess cli({"list", "--format", "json", "--expect", "1"});
    const OneDevice::Exchange exchange = device.AnswerOneDiscovery();
    const CliRun ended = cli.Wait();
    if (ended.status != 0 || exchange.replied == steady_clock::time_point{}) continue;
    listed += ListedInJson(ended.out) == 1 ? 1 : 0;
    replyToExit.push_back(Millis(ended.ended - exchange.replied));
    startToRequest.push_back(Millis(exchange.requested - ended.started));
  }
  if (replyToExit.empty()) return {{"cli: list --expect 1: runs that listed the device", "0", "all"}};
  const std::string label = "cli: list --expect 1, one device: ";
  return {
      {label + "runs that listed it", std::to_string(listed) + " / " + std::to_string(kExpectRuns), "all"},
      {label + "reply to exit, median / p95 (ms)",
       Format("%.2f", Median(replyToExit)) + " / " + Format("%.2f", Percentile95(replyToExit)), "< 5 median"},
      {label + "start to its request, median (ms)", Format("%.1f", Median(startToRequest)), ""},
  };
}

}  // namespace

Figures MeasureCliProgram() {
  Figures figures = MeasureScale();
  const Figures expect = MeasureExpectOne();
  figures.insert(figures.end(), expect.begin(), expect.end());
  return figures;
}
