// SPDX-License-Identifier: MIT
#include "bench/details_latency.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>

#include <set>
#include <vector>

#include "bench/raw_socket.h"
#include "protocol/posix_socket_layer.h"
#include "testing/devsim_process.h"
#include "ui/device_tool_dlg.h"
#include "ui/waiting_socket_layer.h"

using veltrane::ui::CDeviceToolDlg;
using veltrane::ui::WaitingSocketLayer;

namespace {

using namespace std::chrono;
using Clock = steady_clock;

// Times how long the real window takes from a selection to the end of its query, beside the same
// two requests sent through a raw socket. A simulator plays two devices, a raw discovery finds
// their addresses, and then a raw pair and a selection alternate. The medians and 95th percentiles
// of the raw pairs become the limits for the window's own.
constexpr int kSelections = 200;
// Applies to each reply, so a raw pair can take up to twice this.
constexpr milliseconds kReplyTimeout{2000};

double Millis(Clock::duration d) { return duration<double, std::milli>(d).count(); }

// The devices' MAC addresses, from a discovery of the raw socket.
std::vector<veltrane::MacAddress> Discover(RawSocket& raw, std::size_t expected) {
  // A set, so a device that answers more than once is counted once.
  std::set<veltrane::MacAddress> macs;
  raw.SendBroadcast(veltrane::Request(veltrane::CMD_DISCOVER, {}).bytes());
  // Ends when enough devices are known, at the first 100 ms of silence, or after 20 rounds, so
  // fewer than expected may be returned.
  for (int wait = 0; wait < 20 && macs.size() < expected && raw.WaitReadable(milliseconds(100)); ++wait) {
    raw.Drain([&](std::span<const std::uint8_t> datagram) {
      if (const auto reply = veltrane::ReadReply(datagram)) macs.insert(reply->header.mac);
    });
  }
  return {macs.begin(), macs.end()};
}

// The two requests of a details query, each sent once its reply to the one before is in.
std::optional<double> RawRoundTrips(RawSocket& raw, const veltrane::MacAddress& mac) {
  const auto start = Clock::now();
  for (const std::uint16_t command : {veltrane::CMD_GET_SYSTEM_INFO, veltrane::CMD_GET_NETWORK_INFO}) {
    raw.SendBroadcast(veltrane::Request(command, mac).bytes());
    // A lost reply drops the whole pair from the samples instead of entering the timeout as a
    // time.
    if (!raw.AwaitReply(command, mac, kReplyTimeout)) return std::nullopt;
  }
  return Millis(Clock::now() - start);
}

}  // namespace

Figures MeasureDetailsLatency() {
  veltrane::e2e::DevsimProcess devsim({"--count", "2"});
  veltrane::PosixSocketLayer posix;
  // Objects are destroyed in reverse order, so the window declared below goes before the socket
  // layers it works through.
  WaitingSocketLayer waiting(posix);
  RawSocket raw(veltrane::PosixSocketLayer::kDefaultReceiveBufferBytes);
  const std::vector<veltrane::MacAddress> macs = Discover(raw, 2);

  CDeviceToolDlg window(waiting);
  window.show();
  QApplication::processEvents();  // the first paint
  auto* list = window.findChild<QListWidget*>("deviceList");
  auto* firmware = window.findChild<QLabel*>("firmwareVersionField");
  std::vector<double> ours, rawPairs;
  int filled = 0;
  // Taken in turns, so the machine's load weighs on both alike.
  for (int i = 0; i < kSelections && list->count() >= 2 && !macs.empty(); ++i) {
    if (const auto pair = RawRoundTrips(raw, macs[static_cast<std::size_t>(i) % macs.size()])) rawPairs.push_back(*pair);
    const auto start = Clock::now();
    // The rows alternate 0, 1, 0, 1 because Qt signals no change when the current row is set
    // again.
    list->setCurrentRow(i % 2);  // the selection runs the whole query before returning
    ours.push_back(Millis(Clock::now() - start));
    // One label is checked for all the panels: the selection counts when the firmware text is not
    // empty.
    filled += firmware->text().isEmpty() ? 0 : 1;
  }

  // If no raw pair was completed this is 0, and Against then reports the goal as missed.
  const Limit rawMedian{"raw", Median(rawPairs)};
  const Limit rawP95{"raw", Percentile95(rawPairs)};
  return {
      Count("details: selections with panels filled", filled, kSelections),
      Against("details: selection to panels filled, median (ms)", "%.3f", Median(ours), rawMedian, 3),
      Against("details: selection to panels filled, p95 (ms)", "%.3f", Percentile95(ours), rawP95, 5),
  };
}
