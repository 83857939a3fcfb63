// SPDX-License-Identifier: MIT
// The benchmarks, one table. Run inside scripts/isolated-net (make bench does).
#include <QApplication>

#include <cstdio>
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

int main(int argc, char* argv[]) {
  if (!veltrane::InPrivateNetwork(argv[0])) return 1;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Figures figures = MeasureCodec(&argc, argv);
  for (Figures more : {MeasureDetailsLatency(), MeasureReceiveCost(), MeasureDiscoveryScale(), MeasureCliProgram(),
                       MeasureBatchCommands(), MeasureTableSortFilter(), MeasureProvision()}) {
    figures.insert(figures.end(), more.begin(), more.end());
  }
  std::printf("%u cores\n\n", std::thread::hardware_concurrency());
  PrintTable(figures);
  return 0;
}
