// SPDX-License-Identifier: MIT
#include "bench/codec_figures.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Each codec case and the benchmark of its limit, the same bytes copied.
struct CodecCase {
  const char* name;
  const char* limit;
  const char* limitWhat;
};
constexpr CodecCase kCases[] = {
    {"BuildDiscoveryRequest", "ZeroedCopy/12", "copy 12 B"},
    {"BuildSetNetworkInfoRequest", "ZeroedCopy/88", "copy 88 B"},
    {"ReadReplyHeader", "CopyBytes/12", "copy 12 B"},
    {"ReadDiscoveryFirstForm", "CopyBytes/53", "copy 53 B"},
    {"ReadDiscoverySecondForm", "CopyBytes/53", "copy 53 B"},
    {"ReadSystemInfoReply", "CopyBytes/116", "copy 116 B"},
    {"ReadNetworkInfoReply", "CopyBytes/88", "copy 88 B"},
};
// Reading or building checks and places a few fields: a few copies' worth.
constexpr double kGoalRatio = 8;

// Keeps each run's CPU time per iteration instead of printing it.
class Collector final : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) nanos[run.benchmark_name()] = run.GetAdjustedCPUTime();
  }
  std::map<std::string, double> nanos;
};

}  // namespace

Figures MeasureCodec(int* argc, char** argv) {
  benchmark::Initialize(argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  Figures figures;
  for (const CodecCase& c : kCases) {
    const auto measured = collector.nanos.find(c.name);
    const auto limit = collector.nanos.find(c.limit);
    if (measured == collector.nanos.end() || limit == collector.nanos.end()) continue;
    figures.push_back(Against(std::string("codec: ") + c.name + " (ns)", "%.1f", measured->second,
                              {c.limitWhat, limit->second}, kGoalRatio));
  }
  return figures;
}
