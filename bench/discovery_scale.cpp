// SPDX-License-Identifier: MIT
#include "bench/discovery_scale.h"

#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <string>

#include "bench/process_figures.h"
#include "bench/timed_sockets.h"
#include "protocol/posix_socket_layer.h"
#include "tools/devsim/harness/devsim_process.h"
#include "ui/device_tool_dlg.h"
#include "ui/waiting_socket_layer.h"

using veltrane::ui::CDeviceToolDlg;
using veltrane::ui::WaitingSocketLayer;

namespace {

using namespace std::chrono;

// net.core.rmem_max on a stock kernel is 212,992 bytes, and the kernel doubles what it grants.
constexpr int kStockReceiveBuffer = 425'984;

struct Buffer {
  const char* name;
  int bytes;
};

double Millis(veltrane::MonotonicTime::duration d) { return duration<double, std::milli>(d).count(); }

// Heap held by a window with an empty list, to tell the devices' share from the window's.
std::size_t EmptyWindowHeap() {
  veltrane::PosixSocketLayer posix;
  WaitingSocketLayer waiting(posix);
  const std::size_t before = HeapInUse();
  CDeviceToolDlg window(waiting);
  return HeapInUse() - before;
}

}  // namespace

Figures MeasureDiscoveryScale() {
  Figures figures;
  const std::size_t emptyWindow = EmptyWindowHeap();
  for (const Buffer buffer : {Buffer{"own buffer", veltrane::PosixSocketLayer::kDefaultReceiveBufferBytes},
                              Buffer{"stock buffer", kStockReceiveBuffer}}) {
    for (const int n : {100, 1000, 10000}) {
      veltrane::e2e::DevsimProcess devsim({"--count", std::to_string(n)});
      veltrane::PosixSocketLayer posix(buffer.bytes);
      TimedSockets timed(posix);
      WaitingSocketLayer waiting(timed);
      const std::size_t heapBefore = HeapInUse();
      CDeviceToolDlg window(waiting);  // its first discovery runs hidden
      const double heapPerDevice =
          (static_cast<double>(HeapInUse() - heapBefore) - static_cast<double>(emptyWindow)) / n;
      auto* list = window.findChild<QListWidget*>("deviceList");
      // From the send, the list still empty, to the close, the list full and the collection's
      // table of the replies heard still held; hidden, so no first paint falls in between.
      const double heapAtClosePerDevice =
          (static_cast<double>(timed.heapAtClose) - static_cast<double>(timed.heapAtSend)) / std::max(1, list->count());
      window.show();
      auto* refresh = window.findChild<QPushButton*>("refreshListButton");

      // A discovery of the shown window, as the user's "Refresh list" runs it.
      timed.Reset();
      refresh->click();
      const auto cpu = timed.cpuAtClose - timed.cpuAtSend;

      const std::string label = "discovery N=" + std::to_string(n) + ", " + buffer.name + ": ";
      figures.push_back({label + "listed / answered", std::to_string(list->count()) + " / " + std::to_string(n), "all"});
      figures.push_back({label + "send to last row shown (ms)", Format("%.1f", Millis(timed.lastHandledAt - timed.sentAt)), ""});
      figures.push_back({label + "total (ms)", Format("%.0f", Millis(timed.closedAt - timed.sentAt)), "<= 2200"});
      figures.push_back({label + "CPU per listed reply (us)", Format("%.1f", duration<double, std::micro>(cpu).count() / std::max(1, list->count())), "< 20"});
      figures.push_back({label + "heap per listed device (B)", Format("%.0f", heapPerDevice), "< 1024"});
      figures.push_back({label + "heap per listed device at the close (B)", Format("%.0f", heapAtClosePerDevice), "< 1024"});
      figures.push_back({label + "peak resident (MiB)", Format("%.1f", static_cast<double>(PeakResidentKiB()) / 1024.0), ""});
    }
  }
  return figures;
}
