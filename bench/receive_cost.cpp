// SPDX-License-Identifier: MIT
#include "bench/receive_cost.h"

#include <array>
#include <thread>
#include <vector>

#include "bench/process_figures.h"
#include "bench/raw_socket.h"
#include "protocol/posix_socket_layer.h"
#include "testing/devsim_process.h"

namespace {

using namespace std::chrono;

constexpr int kDevices = 10'000;  // well within the tool's own receive buffer
// Each round measures both receivers once, and an odd number gives the median a middle value.
constexpr int kRounds = 5;

// Returns once the kernel's queue for `socket` has stopped growing: the burst is all in.
void WaitForTheBurst(int socket) {
  std::size_t before = 0;
  // At most 100 looks 20 ms apart, so about two seconds; after that the measurement goes on with
  // whatever has come.
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(milliseconds(20));
    const std::size_t now = KernelQueuedBytes(socket);
    // Two looks must agree on a size above 0. Readings of 0, 0, 4000, 9000, 9000 return at the
    // fifth: the equal zeros only mean that no reply has come yet.
    if (now > 0 && now == before) return;
    before = now;
  }
}

// What one timed drain gave: how many datagrams it took and the thread's CPU time for each, in
// microseconds.
struct Taken {
  std::size_t datagrams = 0;
  double microsEach = 0;
};

// `receive` empties a socket and returns its count of datagrams. Only the calling thread's CPU
// time is taken, so the simulator's work in its own process does not count.
template <typename Receive>
Taken TimeReceives(Receive receive) {
  const auto before = ThreadCpuTime();
  const std::size_t datagrams = receive();
  const double micros = duration<double, std::micro>(ThreadCpuTime() - before).count();
  // With no datagrams the divisor is 1, which avoids a division by zero.
  return {datagrams, micros / static_cast<double>(std::max<std::size_t>(datagrams, 1))};
}

// Both receivers send this same request, so both draw the same kind of replies.
const veltrane::Request kDiscovery(veltrane::CMD_DISCOVER, {});

// The socket gets the socket layer's default buffer size, so that the kernel's room for the burst
// does not favour the raw side. Timing starts after the burst is queued and so covers the drain
// alone.
Taken RawReceives() {
  RawSocket raw(veltrane::PosixSocketLayer::kDefaultReceiveBufferBytes);
  raw.SendBroadcast(kDiscovery.bytes());
  WaitForTheBurst(raw.handle());
  return TimeReceives([&] { return raw.Drain(); });
}

Taken OwnReceives() {
  veltrane::PosixSocketLayer sockets;
  const veltrane::SocketHandle socket = sockets.OpenDatagramSocket();
  // Set before the timed loop, which ends at the first Receive that finds nothing; a blocking
  // socket would hang there.
  sockets.SetNonBlocking(socket);
  sockets.SetBroadcast(socket);
  sockets.SendTo(socket, kDiscovery.bytes(), {veltrane::BROADCAST_ADDRESS, veltrane::DEVICE_PORT}, veltrane::kNoInterface);
  WaitForTheBurst(socket);
  // One buffer serves every receive, since the datagrams are only counted and each may overwrite
  // the last.
  std::array<std::uint8_t, veltrane::MAX_DATAGRAM_SIZE> buffer{};
  const Taken taken = TimeReceives([&] {
    std::size_t datagrams = 0;
    while (sockets.Receive(socket, buffer)) ++datagrams;
    return datagrams;
  });
  sockets.CloseSocket(socket);
  return taken;
}

}  // namespace

// Compares the two receivers on bursts from simulated devices. The simulator lives for the whole
// function, and each round runs the raw receiver and then the socket layer, so that a change in
// the machine's load falls on both. The medians keep one odd round from setting the CPU figure.
Figures MeasureReceiveCost() {
  veltrane::e2e::DevsimProcess devsim({"--count", std::to_string(kDevices)});
  std::vector<double> raw, own;
  // These start at the full number and only fall, so one round that lost datagrams shows in the
  // result even when the others were complete.
  std::size_t fewestRaw = kDevices, fewestOwn = kDevices;
  for (int round = 0; round < kRounds; ++round) {
    const Taken r = RawReceives();
    const Taken o = OwnReceives();
    raw.push_back(r.microsEach);
    own.push_back(o.microsEach);
    fewestRaw = std::min(fewestRaw, r.datagrams);
    fewestOwn = std::min(fewestOwn, o.datagrams);
  }
  const std::string label = "receive, " + std::to_string(kDevices) + " queued: ";
  return {
      Count(label + "taken by the socket layer (fewest of " + std::to_string(kRounds) + ")", static_cast<long>(fewestOwn), kDevices),
      Count(label + "taken by the raw receiver (fewest of " + std::to_string(kRounds) + ")", static_cast<long>(fewestRaw), kDevices),
      Against(label + "CPU per datagram, median (us)", "%.3f", Median(own), {"raw", Median(raw)}, 2),
  };
}
