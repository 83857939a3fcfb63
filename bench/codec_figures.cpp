// SPDX-License-Identifier: MIT
#include "bench/codec_figures.h"

#include <benchmark/benchmark.h>

namespace {

// Keeps each run's time per iteration instead of printing it.
class Collector final : public benchmark::BenchmarkReporter {
 public:
  explicit Collector(Figures& figures) : figures_(figures) {}
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      figures_.push_back(Shown("codec: " + run.benchmark_name() + " (ns)", "%.1f", run.GetAdjustedCPUTime()));
    }
  }

 private:
  Figures& figures_;
};

}  // namespace

Figures MeasureCodec(int* argc, char** argv) {
  Figures figures;
  benchmark::Initialize(argc, argv);
  Collector collector(figures);
  benchmark::RunSpecifiedBenchmarks(&collector);
  return figures;
}
