// SPDX-License-Identifier: MIT
#include "bench/provision_figures.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/raw_exchanges.h"
#include "inventory/discovery.h"
#include "protocol/posix_socket_layer.h"
#include "testing/cli_process.h"
#include "testing/devsim_log.h"
#include "testing/devsim_process.h"

namespace {

using namespace std::chrono;
using veltrane::e2e::CliOptions;
using veltrane::e2e::CliProcess;
using veltrane::e2e::CliRun;
using veltrane::e2e::DevsimProcess;
using veltrane::e2e::RunCli;

constexpr int kDevices = 1'000;
// Each device a new address: 127.2.0.1 and the 999 after it.
constexpr const char* kRange = "127.2.0.1-127.2.3.232";
// The update of every device goes out in the first round, so no wait between rounds counts.
constexpr const char* kInterval = "3600";
constexpr seconds kPatience{300};
// Its details query before the update and the one after the rediscovery.
constexpr int kDetailsQueriesPerDevice = 2;
// The confirmation of each update is a rediscovery that ends at the device's answer: at
// most the whole burst of every device's reply, which the raw socket takes in the limit.
constexpr int kRawBursts = 5;
// Goal: within this many times the plainest way of the same work, the raw exchanges of a
// device and the two flushes of its audit lines; the rest is the rediscovery's replies listed
// as a discovery lists them, the checks and the lines written.
constexpr double kGoalRatio = 3;

double Millis(steady_clock::duration d) { return duration<double, std::milli>(d).count(); }

// A line of the audit log written and flushed to disk before each update and after it.
constexpr int kFlushesPerDevice = 2;
constexpr int kFlushes = 50;

// The median time of appending a line of the audit log's size to a file and flushing it
// (write, fsync), in the folder provision keeps its log in.
double MedianFlush(const std::filesystem::path& path) {
  const std::string line(400, 'x');
  const int file = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  std::vector<double> flushes;
  for (int i = 0; file >= 0 && i < kFlushes; ++i) {
    const auto start = steady_clock::now();
    if (::write(file, line.data(), line.size()) < 0 || ::fsync(file) != 0) break;
    flushes.push_back(Millis(steady_clock::now() - start));
  }
  if (file >= 0) ::close(file);
  return flushes.empty() ? 0 : Median(flushes);
}

std::size_t UpdatesTaken(const DevsimProcess& devsim) {
  std::size_t taken = 0;
  for (const std::string& line : devsim.LogLines()) {
    const auto logged = veltrane::e2e::ParseLogLine(line);
    taken += logged ? logged->updated.size() : 0;
  }
  return taken;
}

}  // namespace

Figures MeasureProvision() {
  DevsimProcess devsim({"--count", std::to_string(kDevices)});
  veltrane::e2e::ScratchDir scratch;
  const CliRun written = RunCli({"plan", "--order", "mac", "--ip-range", kRange, "--gateway", "127.0.0.1",
                                 "--dns1", "127.0.0.1"});
  const std::string plan = scratch.Write("plan.csv", written.status == 0 ? written.out : "").string();

  RawSocket raw(veltrane::PosixSocketLayer::kDefaultReceiveBufferBytes);
  const std::vector<veltrane::MacAddress> macs = DiscoverMacs(raw, kDevices);
  std::vector<double> pairs, updates, bursts;
  for (const veltrane::MacAddress& mac : macs) {
    if (const auto pair = RawDetailsRoundTrips(raw, mac)) pairs.push_back(*pair);
    if (const auto update = RawUpdateRoundTrip(raw, mac)) updates.push_back(*update);
  }
  const double flush = MedianFlush(scratch.path() / "flushed.jsonl");
  for (int i = 0; i < kRawBursts; ++i) {
    const auto sent = steady_clock::now();
    DiscoverMacs(raw, kDevices);
    bursts.push_back(Millis(steady_clock::now() - sent));
  }
  const std::size_t before = UpdatesTaken(devsim);

  const auto start = steady_clock::now();
  // Into a file: a line for each device's update and one for its end, more than a pipe holds
  // unread.
  const std::string output = scratch.Write("provision.out", "").string();
  CliProcess provision({"provision", plan, "--state-dir", scratch.path().string(), "--interval", kInterval},
                       CliOptions{.timeLimit = kPatience + seconds(30), .outputFile = output});
  std::size_t taken = 0;
  while ((taken = UpdatesTaken(devsim) - before) < kDevices && steady_clock::now() < start + kPatience) {
    std::this_thread::sleep_for(milliseconds(50));
  }
  const double elapsed = Millis(steady_clock::now() - start);
  provision.Signal(SIGTERM);
  provision.Wait();
  long confirmed = 0;
  std::ifstream lines(output);
  for (std::string line; std::getline(lines, line);) confirmed += line.ends_with("  confirmed") ? 1 : 0;

  // The first round's discovery listens its whole time; every wait after it ends at an answer.
  const double perDevice =
      (elapsed - static_cast<double>(veltrane::kDiscoveryListening.count())) / static_cast<double>(std::max<std::size_t>(taken, 1));
  const double rawDevice =
      kDetailsQueriesPerDevice * Median(pairs) + Median(updates) + Median(bursts) + kFlushesPerDevice * flush;
  const std::string label = "cli: provision, N=" + std::to_string(kDevices) + " appearing at once: ";
  return {
      Count(label + "devices provisioned and confirmed", confirmed, kDevices),
      Shown(label + "devices provisioned per second", "%.0f", 1000 / perDevice),
      Against(label + "start to last update taken beyond its listening, per device (ms)", "%.2f", perDevice,
              {"raw exchanges and flushes", rawDevice}, kGoalRatio),
  };
}
