// SPDX-License-Identifier: MIT
#include "bench/details_latency.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>

#include <vector>

#include "bench/raw_exchanges.h"
#include "protocol/posix_socket_layer.h"
#include "testing/devsim_process.h"
#include "ui/device_tool_dlg.h"
#include "ui/waiting_socket_layer.h"

using veltrane::ui::CDeviceToolDlg;
using veltrane::ui::WaitingSocketLayer;

namespace {

using namespace std::chrono;
using Clock = steady_clock;

constexpr int kSelections = 200;

double Millis(Clock::duration d) { return duration<double, std::milli>(d).count(); }

}  // namespace

Figures MeasureDetailsLatency() {
  veltrane::e2e::DevsimProcess devsim({"--count", "2"});
  veltrane::PosixSocketLayer posix;
  WaitingSocketLayer waiting(posix);
  RawSocket raw(veltrane::PosixSocketLayer::kDefaultReceiveBufferBytes);
  const std::vector<veltrane::MacAddress> macs = DiscoverMacs(raw, 2);

  CDeviceToolDlg window(waiting);
  window.show();
  QApplication::processEvents();  // the first paint
  auto* list = window.findChild<QListWidget*>("deviceList");
  auto* firmware = window.findChild<QLabel*>("firmwareVersionField");
  std::vector<double> ours, rawPairs;
  int filled = 0;
  // Taken in turns, so the machine's load weighs on both alike.
  for (int i = 0; i < kSelections && list->count() >= 2 && !macs.empty(); ++i) {
    if (const auto pair = RawDetailsRoundTrips(raw, macs[static_cast<std::size_t>(i) % macs.size()])) rawPairs.push_back(*pair);
    const auto start = Clock::now();
    list->setCurrentRow(i % 2);  // the selection runs the whole query before returning
    ours.push_back(Millis(Clock::now() - start));
    filled += firmware->text().isEmpty() ? 0 : 1;
  }

  const Limit rawMedian{"raw", Median(rawPairs)};
  const Limit rawP95{"raw", Percentile95(rawPairs)};
  return {
      Count("details: selections with panels filled", filled, kSelections),
      Against("details: selection to panels filled, median (ms)", "%.3f", Median(ours), rawMedian, 3),
      Against("details: selection to panels filled, p95 (ms)", "%.3f", Percentile95(ours), rawP95, 5),
  };
}
