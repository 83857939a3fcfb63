// SPDX-License-Identifier: MIT
#include "bench/details_latency.h"

#include <QLabel>
#include <QListWidget>

#include <algorithm>
#include <vector>

#include "bench/literal_polling.h"
#include "protocol/posix_socket_layer.h"
#include "tools/devsim/harness/devsim_process.h"
#include "ui/device_tool_dlg.h"
#include "ui/waiting_socket_layer.h"

using veltrane::ui::CDeviceToolDlg;
using veltrane::ui::WaitingSocketLayer;

namespace {

using Millis = std::chrono::duration<double, std::milli>;

constexpr int kSelections = 200;

struct Latency {
  double median;
  double p95;
  int filled;  // selections whose panels were filled
};

Latency MeasureSelections(veltrane::SocketLayer& sockets) {
  CDeviceToolDlg window(sockets);
  window.show();
  auto* list = window.findChild<QListWidget*>("deviceList");
  auto* firmware = window.findChild<QLabel*>("firmwareVersionField");
  std::vector<double> samples;
  int filled = 0;
  for (int i = 0; i < kSelections && list->count() >= 2; ++i) {
    const auto start = std::chrono::steady_clock::now();
    list->setCurrentRow(i % 2);  // the selection runs the whole query before returning
    samples.push_back(Millis(std::chrono::steady_clock::now() - start).count());
    filled += firmware->text().isEmpty() ? 0 : 1;
  }
  if (samples.empty()) return {0, 0, 0};
  std::sort(samples.begin(), samples.end());
  return {samples[samples.size() / 2], samples[samples.size() * 95 / 100], filled};
}

}  // namespace

Figures MeasureDetailsLatency() {
  veltrane::e2e::DevsimProcess devsim({"--count", "2"});
  veltrane::PosixSocketLayer posix;
  WaitingSocketLayer waiting(posix);
  LiteralPolling literal(posix);
  const Latency ours = MeasureSelections(waiting);
  const Latency baseline = MeasureSelections(literal);

  const std::string filled = std::to_string(ours.filled) + " / " + std::to_string(kSelections);
  return {
      {"details: selections with panels filled", filled, "all"},
      {"details: selection to panels, median (ms)", Format("%.2f", ours.median), "< 5"},
      {"details: selection to panels, p95 (ms)", Format("%.2f", ours.p95), ""},
      {"details: poll-and-sleep baseline, median (ms)", Format("%.1f", baseline.median), ""},
      {"details: poll-and-sleep baseline, p95 (ms)", Format("%.1f", baseline.p95), ""},
      {"details: baseline median / ours", Format("%.0fx", baseline.median / ours.median), ">= 40x"},
  };
}
