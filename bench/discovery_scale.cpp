// SPDX-License-Identifier: MIT
#include "bench/discovery_scale.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <string>

#include "bench/list_copy_figures.h"
#include "bench/process_figures.h"
#include "bench/raw_socket.h"
#include "bench/timed_sockets.h"
#include "inventory/discovery.h"
#include "protocol/posix_socket_layer.h"
#include "testing/devsim_process.h"
#include "ui/device_tool_dlg.h"
#include "ui/waiting_socket_layer.h"

using veltrane::ui::CDeviceToolDlg;
using veltrane::ui::WaitingSocketLayer;

namespace {

using namespace std::chrono;
using Clock = steady_clock;

// What the kernel grants an ordinary user on a stock kernel, whatever is asked for: twice
// net.core.rmem_max, 212,992 bytes. Asked for with the privilege the bench has in its
// namespace, 212,992 is doubled the same way.
constexpr int kStockReceiveBufferAsked = 212'992;

struct Buffer {
  const char* name;
  int bytes;
};

struct Size {
  int devices;
  // The refresh's CPU at most, in times its limit: the raw receiver's CPU for the same burst
  // and one paint of the whole window. A short list's refresh costs a few paints (the list
  // emptied, its first row, the rest, the controls enabled again); a long one, its replies.
  double refreshGoal;
  double perReplyGoalMicros;  // CPU per listed reply at most; 0 for none
};

// The list copied and saved whole, once, at this size.
constexpr int kCopiedDevices = 100'000;

constexpr Size kSizes[] = {{100, 5, 0}, {1'000, 4, 0}, {10'000, 3, 5}, {100'000, 3, 5}};

double Millis(Clock::duration d) { return duration<double, std::milli>(d).count(); }
double Micros(nanoseconds d) { return duration<double, std::micro>(d).count(); }

// Heap held by a window with an empty list, to tell the devices' share from the window's:
// that of the second such window, the first having paid for what the process keeps once
// made (fonts, styles), whatever ran before.
std::size_t EmptyWindowHeap() {
  veltrane::PosixSocketLayer posix;
  WaitingSocketLayer waiting(posix);
  std::size_t held = 0;
  for (int i = 0; i < 2; ++i) {
    const std::size_t before = HeapInUse();
    CDeviceToolDlg window(waiting);
    held = HeapInUse() - before;
  }
  return held;
}

// The CPU of one paint of the whole window, the median of a few.
double FullPaintMillis(QWidget& window) {
  std::vector<double> paints;
  for (int i = 0; i < 5; ++i) {
    const auto before = ThreadCpuTime();
    window.repaint();
    paints.push_back(Micros(ThreadCpuTime() - before) / 1000);
  }
  return Median(paints);
}

// Notes when the list's rows were painted, on the socket layer's clock.
class PaintTimes final : public QObject {
 public:
  PaintTimes(QWidget& painted, veltrane::SocketLayer& clock) : clock_(clock) { painted.installEventFilter(this); }
  // The first paint at or after `moment`, or nothing.
  std::optional<veltrane::MonotonicTime> FirstFrom(veltrane::MonotonicTime moment) const {
    const auto found = std::find_if(times_.begin(), times_.end(), [&](auto time) { return time >= moment; });
    return found != times_.end() ? std::optional(*found) : std::nullopt;
  }
  void Reset() { times_.clear(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) times_.push_back(clock_.Now());
    return QObject::eventFilter(watched, event);
  }

 private:
  veltrane::SocketLayer& clock_;
  std::vector<veltrane::MonotonicTime> times_;
};

}  // namespace

Figures MeasureDiscoveryScale() {
  Figures figures;
  const std::size_t emptyWindow = EmptyWindowHeap();
  for (const Buffer buffer : {Buffer{"own buffer", veltrane::PosixSocketLayer::kDefaultReceiveBufferBytes},
                              Buffer{"stock buffer", kStockReceiveBufferAsked}}) {
    for (const Size size : kSizes) {
      const int n = size.devices;
      veltrane::e2e::DevsimProcess devsim({"--count", std::to_string(n)});
      const RawListening raw = ListenForDiscovery(buffer.bytes, n, veltrane::kDiscoveryWait.span());

      veltrane::PosixSocketLayer posix(buffer.bytes);
      // Timed as the window's exchange makes its calls: the waiting layer may have received a
      // datagram on its thread long before the exchange takes and handles it.
      WaitingSocketLayer waiting(posix);
      TimedSockets timed(waiting);
      const std::size_t heapBefore = HeapInUse();
      CDeviceToolDlg window(timed);  // its first discovery runs hidden
      const double heapPerDevice =
          (static_cast<double>(HeapInUse() - heapBefore) - static_cast<double>(emptyWindow)) / n;
      auto* list = window.findChild<QListWidget*>("deviceList");
      // From the send, the list still empty, to the close, the list full and the collection's
      // table of the replies heard still held; hidden, so no paint falls in between.
      const double heapAtClosePerDevice =
          (static_cast<double>(timed.heapAtClose) - static_cast<double>(timed.heapAtSend)) / std::max(1, list->count());
      window.show();
      QApplication::processEvents();  // the first paint, which is not the refresh's
      const double paintMillis = FullPaintMillis(window);
      auto* refresh = window.findChild<QPushButton*>("refreshListButton");

      // A discovery of the shown window, as the user's "Refresh list" runs it.
      PaintTimes paints(*list->viewport(), timed);
      timed.Reset();
      refresh->click();
      const auto lastShown = paints.FirstFrom(timed.lastHandledAt);
      const double cpuMicros = static_cast<double>((timed.cpuAtClose - timed.cpuAtSend).count());
      const int listed = list->count();

      const std::string label = "discovery N=" + std::to_string(n) + ", " + buffer.name + ": ";
      figures.push_back(Count(label + "listed / answered", listed, n, Limit{"raw", static_cast<double>(raw.heard)}));
      // To the list's paint that shows the last row, against the raw receiver's last reply.
      figures.push_back(Against(label + "send to last row shown (ms)", "%.1f",
                                lastShown ? Millis(*lastShown - timed.sentAt) : 0, {"raw", raw.lastMillis}, 3));
      figures.push_back(Against(label + "send to close (ms)", "%.0f", Millis(timed.closedAt - timed.sentAt),
                                {"listening", static_cast<double>(veltrane::kDiscoveryWait.span().count())}, 1.05));
      const double rawMillis = raw.cpuMicrosEach * static_cast<double>(raw.heard) / 1000;
      figures.push_back(Against(label + "CPU of the refresh (ms)", "%.2f", cpuMicros / 1000,
                                {"raw + paint", rawMillis + paintMillis}, size.refreshGoal));
      if (size.perReplyGoalMicros > 0) {
        figures.push_back(Under(label + "CPU per listed reply (us)", "%.2f", cpuMicros / std::max(1, listed),
                                {"raw", raw.cpuMicrosEach}, size.perReplyGoalMicros, "us"));
        const RawListening perDatagram =
            ListenForDiscovery(buffer.bytes, n, veltrane::kDiscoveryWait.span(), Waking::PerDatagram);
        figures.push_back(Shown(label + "raw receiver woken per datagram, CPU per reply (us)", "%.2f",
                                perDatagram.cpuMicrosEach));
      }
      figures.push_back(AtMost(label + "heap per listed device (B)", "%.0f", heapPerDevice, 1024, "B"));
      figures.push_back(AtMost(label + "heap per listed device at the close (B)", "%.0f", heapAtClosePerDevice, 1024, "B"));
      figures.push_back(Shown(label + "peak resident (MiB)", "%.1f", static_cast<double>(PeakResidentKiB()) / 1024.0));
      if (n == kCopiedDevices && buffer.bytes == veltrane::PosixSocketLayer::kDefaultReceiveBufferBytes) {
        const Figures copied = MeasureListCopy(window, label);
        figures.insert(figures.end(), copied.begin(), copied.end());
      }
    }
  }
  return figures;
}
