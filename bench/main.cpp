// SPDX-License-Identifier: MIT
// The benchmarks, one table. Run inside scripts/isolated-net (make bench does).
//
//   veltrane_bench [--lines=GROUP,...] [Google Benchmark flags]
//
// --lines measures only the groups named (codec, details, receive, discovery, cli,
// list-details, apply, watch, table, provision); every group without it.
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "bench/batch_figures.h"
#include "bench/cli_figures.h"
#include "bench/codec_figures.h"
#include "bench/details_latency.h"
#include "bench/discovery_scale.h"
#include "bench/provision_figures.h"
#include "bench/receive_cost.h"
#include "bench/table_figures.h"
#include "testing/private_network.h"

namespace {

constexpr char kLinesOption[] = "--lines=";

struct Group {
  const char* name;
  std::function<Figures()> measure;
};

// The groups named by --lines, taken out of the arguments; none: every group.
std::set<std::string> TakeLines(int& argc, char* argv[]) {
  std::set<std::string> named;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kLinesOption, sizeof kLinesOption - 1) != 0) {
      argv[kept++] = argv[i];
      continue;
    }
    std::istringstream names(argv[i] + sizeof kLinesOption - 1);
    for (std::string name; std::getline(names, name, ',');) named.insert(name);
  }
  argc = kept;
  argv[argc] = nullptr;
  return named;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!veltrane::InPrivateNetwork(argv[0])) return 1;
  const std::set<std::string> lines = TakeLines(argc, argv);
  const auto wanted = [&](const std::string& name) { return lines.empty() || lines.count(name) != 0; };
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Figures figures = wanted("codec") ? MeasureCodec(&argc, argv) : Figures{};
  const Group groups[] = {
      {"details", MeasureDetailsLatency},   {"receive", MeasureReceiveCost}, {"discovery", MeasureDiscoveryScale},
      {"cli", MeasureCliProgram},           {"list-details", MeasureListDetails}, {"apply", MeasureApplySizes},
      {"watch", MeasureWatchSizes},         {"table", MeasureTableSortFilter}, {"provision", MeasureProvision},
  };
  for (const Group& group : groups) {
    if (!wanted(group.name)) continue;
    const Figures more = group.measure();
    figures.insert(figures.end(), more.begin(), more.end());
  }
  std::printf("%u cores\n\n", std::thread::hardware_concurrency());
  PrintTable(figures);
  return 0;
}
