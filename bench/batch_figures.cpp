// SPDX-License-Identifier: MIT
#include "bench/batch_figures.h"

#include <signal.h>

#include <QJsonObject>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/json_rows.h"
#include "bench/process_figures.h"
#include "bench/raw_exchanges.h"
#include "bench/raw_socket.h"
#include "inventory/detail_field.h"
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

constexpr double kListeningMillis = static_cast<double>(veltrane::kDiscoveryListening.count());

constexpr int kDetailsDevices = 1'000;
constexpr int kDetailsRuns = 3;

// Plans of every device of as many, the cost of a row at each size: flat, whatever the size.
constexpr int kApplySizes[] = {10, 100, 1'000};
constexpr double kApplyWithinRaw = 3;     // a row against its raw exchanges and the checks' share
constexpr double kApplyFlatWithin = 1.5;  // the largest size's row against the smallest's
// The requests of a row: its details query of two round trips, its update and the network
// information that confirms it; shared by the rows: the plan's discovery, the one before
// the first update and any of the check's that a run longer than a second makes again.
constexpr double kApplyRoundTripsPerRow = 2 + 1 + 1;
constexpr double kApplySharedDiscoveries = 5;
// What the simulator heard for the 100-row plan when each row's confirmation was a
// rediscovery and a details query over a panel acted out in memory, with a third details
// query before each update (900 requests for 100 rows).
constexpr double kApplyRoundTripsPerRowBefore = 9.0;
// Runs of the program's start and exit alone, which every plan pays once.
constexpr int kStartRuns = 20;

constexpr int kWatchDevicesSizes[] = {10'000, 100'000};
constexpr int kWatchPeakDevices = 100'000;
constexpr int kWatchRoundsMeasured = 3;  // after the first, whose cost the one-round run takes
constexpr milliseconds kWatchInterval{2500};

double Millis(steady_clock::duration d) { return duration<double, std::milli>(d).count(); }

long Occurrences(const std::string& text, const std::string& word) {
  long count = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++count;
  return count;
}

// Requests the simulator has received so far: of `command`, or of every command.
std::size_t RequestsHeard(const DevsimProcess& devsim, std::optional<std::uint16_t> command = std::nullopt) {
  std::size_t heard = 0;
  for (const std::string& line : devsim.LogLines()) {
    const auto logged = veltrane::e2e::ParseLogLine(line);
    const auto request = logged ? veltrane::ReadReply(logged->bytes) : std::nullopt;
    heard += request && (!command || request->header.command == *command) ? 1U : 0U;
  }
  return heard;
}

std::size_t DiscoveriesHeard(const DevsimProcess& devsim) { return RequestsHeard(devsim, veltrane::CMD_DISCOVER); }

// The plan `plan --ip-range` writes for every device, in MAC order, cut to its first `rows`.
std::string FirstRowsOfPlan(std::size_t rows) {
  const CliRun plan = RunCli({"plan", "--order", "mac", "--ip-range", "127.1.0.1-127.1.255.254", "--gateway",
                              "127.0.0.1", "--dns1", "127.0.0.1"});
  std::istringstream lines(plan.status == 0 ? plan.out : std::string());
  std::string kept;
  std::size_t taken = 0;
  for (std::string line; taken <= rows && std::getline(lines, line); ++taken) kept += line + "\n";
  return kept;
}

// The raw exchanges one row of the plan makes with its device, in milliseconds each: its
// details query (two round trips), its update, and one round trip, the network information
// that confirms it (half the details query's two).
struct RawRow {
  std::vector<double> pairs, updates;
  double Row() const { return 1.5 * Median(pairs) + Median(updates); }
};

void RawRowExchanges(RawSocket& raw, const std::vector<veltrane::MacAddress>& macs, RawRow& row) {
  for (const veltrane::MacAddress& mac : macs) {
    if (const auto pair = RawDetailsRoundTrips(raw, mac)) row.pairs.push_back(*pair);
    if (const auto update = RawUpdateRoundTrip(raw, mac)) row.updates.push_back(*update);
  }
}

// A raw discovery that ends once all `devices` answered, in milliseconds: what the check at
// sending must ask of the whole segment, once a plan.
double RawDiscoveryMillis(RawSocket& raw, std::size_t devices) {
  const auto start = steady_clock::now();
  DiscoverMacs(raw, devices);
  return Millis(steady_clock::now() - start);
}

struct ApplyRun {
  Figures figures;
  double perRow = 0;
};

// `apply` of a plan that gives each of `rows` devices a new address, every row sent.
ApplyRun MeasureApply(int rows) {
  DevsimProcess devsim({"--count", std::to_string(rows)});
  veltrane::e2e::ScratchDir scratch;
  const std::string plan = scratch.Write("plan.csv", FirstRowsOfPlan(static_cast<std::size_t>(rows))).string();
  RawSocket raw(veltrane::PosixSocketLayer::kDefaultReceiveBufferBytes);
  const std::vector<veltrane::MacAddress> macs = DiscoverMacs(raw, static_cast<std::size_t>(rows));

  RawRow rawRow;
  RawRowExchanges(raw, macs, rawRow);
  std::vector<double> discoveries{RawDiscoveryMillis(raw, macs.size())};
  const std::size_t heardBefore = RequestsHeard(devsim);
  const CliRun apply = RunCli({"apply", plan}, CliOptions{.timeLimit = milliseconds(60'000 + rows * 100)});
  const double roundTripsPerRow = static_cast<double>(RequestsHeard(devsim) - heardBefore) / rows;
  RawRowExchanges(raw, macs, rawRow);
  discoveries.push_back(RawDiscoveryMillis(raw, macs.size()));

  const double limit = rawRow.Row() + Median(discoveries) / rows;
  // The plan's one discovery of the whole listening time; every other wait ends at an answer.
  const double perRow = (Millis(apply.wall()) - kListeningMillis) / rows;
  const std::string label = "cli: apply, " + std::to_string(rows) + " rows of as many devices: ";
  Figures figures{
      Count(label + "rows applied and confirmed", Occurrences(apply.out, "  applied and confirmed"), rows),
      Against(label + "start to exit beyond its listening, per row (ms)", "%.2f", perRow,
              {"raw exchanges + check's discovery", limit}, kApplyWithinRaw),
      AtMost(label + "round trips per row", "%.2f", roundTripsPerRow,
             kApplyRoundTripsPerRow + kApplySharedDiscoveries / rows, ""),
  };
  if (rows == 100) {
    figures.push_back(Shown(label + "round trips per row before, a rediscovery and three details queries a row",
                            "%.2f", kApplyRoundTripsPerRowBefore));
  }
  return {figures, perRow};
}

struct WatchRun {
  std::size_t rounds = 0;
  double cpuMillis = 0;
  long appeared = 0;
  double peakMiB = 0;
};

// `watch` until it has started `rounds` discoveries, then SIGINT, which ends it after the
// round under way. It runs through the launcher that measures its peak resident size, which
// passes the signal on.
WatchRun RunWatch(const DevsimProcess& devsim, const veltrane::e2e::ScratchDir& scratch, int rounds) {
  // Into a file: its first round writes every device, more than a pipe holds unread.
  const std::string output = scratch.Write("watch.jsonl", "").string();
  const std::size_t before = DiscoveriesHeard(devsim);
  const std::string interval = Format("%g", duration<double>(kWatchInterval).count());
  CliProcess watch({veltrane::e2e::CliProgram(), "watch", "--interval", interval, "--format", "jsonl"},
                   CliOptions{.outputFile = output, .program = VELTRANE_BENCH_PEAK_RESIDENT});
  const auto deadline = steady_clock::now() + seconds(5) + rounds * kWatchInterval;
  while (DiscoveriesHeard(devsim) < before + static_cast<std::size_t>(rounds) && steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  watch.Signal(SIGINT);
  const CliRun ended = watch.Wait();
  std::ifstream file(output);
  const std::string lines((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return {DiscoveriesHeard(devsim) - before, static_cast<double>(ended.cpu.count()) / 1000,
          Occurrences(lines, "\"event\": \"appeared\""), PeakResidentMiB(ended.err)};
}

// The gathering raw receiver's CPU for one whole burst of the simulator, in milliseconds;
// beside it, the raw receiver's woken for every datagram.
double RawBurstMillis(int devices, Waking waking = Waking::Gathering) {
  const RawListening heard = ListenForDiscovery(veltrane::PosixSocketLayer::kDefaultReceiveBufferBytes, devices,
                                                veltrane::kDiscoveryListening, waking);
  return heard.cpuMicrosEach * static_cast<double>(heard.heard) / 1000;
}

// The plainest program's peak resident size when it hears the whole burst, in MiB.
double RawClientPeakMiB(int devices) {
  const CliRun heard = RunCli({VELTRANE_BENCH_RAW_CLIENT, std::to_string(devices)},
                              CliOptions{.program = VELTRANE_BENCH_PEAK_RESIDENT});
  return PeakResidentMiB(heard.err);
}

// `watch`'s CPU per round, less its start-up and first round: a run of one round taken from
// a run of several. Its peak resident size against the plainest program's hearing the burst.
Figures MeasureWatch(int devices) {
  DevsimProcess devsim({"--count", std::to_string(devices)});
  veltrane::e2e::ScratchDir scratch;
  std::vector<double> rawBursts{RawBurstMillis(devices)};
  const double perDatagramBurst = RawBurstMillis(devices, Waking::PerDatagram);
  const double rawPeak = devices >= kWatchPeakDevices ? RawClientPeakMiB(devices) : 0;
  const WatchRun one = RunWatch(devsim, scratch, 1);
  rawBursts.push_back(RawBurstMillis(devices));
  const WatchRun several = RunWatch(devsim, scratch, 1 + kWatchRoundsMeasured);
  rawBursts.push_back(RawBurstMillis(devices));
  const double rounds = static_cast<double>(several.rounds) - static_cast<double>(one.rounds);
  const double perRound = rounds > 0 ? (several.cpuMillis - one.cpuMillis) / rounds : 0;
  const std::string label = "cli: watch, N=" + std::to_string(devices) + ": ";
  Figures figures{
      Count(label + "devices appeared in its first round", several.appeared, devices),
      Count(label + "rounds after the first", static_cast<long>(rounds), kWatchRoundsMeasured),
      Against(label + "CPU per round after the first (ms)", "%.1f", perRound, {"raw gathering", Median(rawBursts)}, 3),
      Shown(label + "raw receiver woken per datagram, CPU of the burst (ms)", "%.1f", perDatagramBurst),
  };
  // Below this size the program's own start-up (Qt Core) outweighs its devices.
  if (devices >= kWatchPeakDevices) {
    figures.push_back(Against(label + "peak resident, the longer run (MiB)", "%.1f",
                              std::max(one.peakMiB, several.peakMiB), {"raw client", rawPeak}, 3));
  }
  return figures;
}

}  // namespace

// `list --details` of every device, in turns with the raw two round trips of each.
Figures MeasureListDetails() {
  DevsimProcess devsim({"--count", std::to_string(kDetailsDevices)});
  RawSocket raw(veltrane::PosixSocketLayer::kDefaultReceiveBufferBytes);
  const std::vector<veltrane::MacAddress> macs = DiscoverMacs(raw, kDetailsDevices);
  std::vector<double> perDevice, rawPairs;
  long fewestAnswered = kDetailsDevices;
  for (int run = 0; run < kDetailsRuns; ++run) {
    for (const veltrane::MacAddress& mac : macs) {
      if (const auto pair = RawDetailsRoundTrips(raw, mac)) rawPairs.push_back(*pair);
    }
    const CliRun list = RunCli({"list", "--details", "--format", "json"});
    long answered = 0;
    for (const QJsonValue& row : JsonRows(list.out)) {
      answered += row.toObject().value("status").toString().toStdString() == veltrane::kDetailsAnswered ? 1 : 0;
    }
    fewestAnswered = std::min(fewestAnswered, answered);
    perDevice.push_back((Millis(list.wall()) - kListeningMillis) / kDetailsDevices);
  }
  const std::string label = "cli: list --details, N=" + std::to_string(kDetailsDevices) + ": ";
  const std::string of = " of " + std::to_string(kDetailsRuns);
  return {
      Count(label + "rows with their details (fewest" + of + ")", fewestAnswered, kDetailsDevices),
      Under(label + "start to exit beyond its listening, per device, median" + of + " (ms)", "%.3f", Median(perDevice),
            {"raw two round trips", Median(rawPairs)}, 1, "ms"),
  };
}

// The median wall time of `args` run `kStartRuns` times, in milliseconds: veltrane-cli's, or
// `program`'s.
double MedianRunMillis(const std::vector<std::string>& args, const std::string& program = {}) {
  std::vector<double> runs;
  for (int run = 0; run < kStartRuns; ++run) runs.push_back(Millis(RunCli(args, CliOptions{.program = program}).wall()));
  return Median(runs);
}

// The plans of every size, and how flat the cost of a row stays from the smallest to the
// largest. Beside them, what a plan pays once: the program's start and exit, with those of
// the plainest program of Qt Core, the library's share.
Figures MeasureApplySizes() {
  const std::string of = ", median of " + std::to_string(kStartRuns) + " (ms)";
  Figures figures{
      Shown("cli: apply: the program's start and exit alone (--help)" + of, "%.1f", MedianRunMillis({"--help"})),
      Shown("cli: apply: the plainest program of Qt Core, start and exit" + of, "%.1f",
            MedianRunMillis({}, VELTRANE_BENCH_QT_CORE_START)),
  };
  std::vector<double> perRow;
  for (const int rows : kApplySizes) {
    ApplyRun run = MeasureApply(rows);
    figures.insert(figures.end(), run.figures.begin(), run.figures.end());
    perRow.push_back(run.perRow);
  }
  const auto [least, most] = std::minmax_element(perRow.begin(), perRow.end());
  const double flat = *least > 0 ? *most / *least : 0;
  figures.push_back(AtMost("cli: apply, the dearest row of the three sizes over the cheapest (x)", "%.2f", flat,
                           kApplyFlatWithin, "x"));
  return figures;
}

Figures MeasureWatchSizes() {
  Figures figures;
  for (const int devices : kWatchDevicesSizes) {
    const Figures more = MeasureWatch(devices);
    figures.insert(figures.end(), more.begin(), more.end());
  }
  return figures;
}
