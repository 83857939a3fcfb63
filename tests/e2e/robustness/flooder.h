// SPDX-License-Identifier: MIT
#pragma once

// A stranger on the segment that floods the tool while an operation waits, from a thread of
// the test with a socket of its own. It learns the tool's port from the simulator's log and
// sends only to loopback; run it inside scripts/isolated-net like everything else.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "tests/e2e/robustness/junk.h"
#include "testing/devsim_process.h"

namespace veltrane::robustness {

using Clock = std::chrono::steady_clock;
// Writes the next datagram of a flood into its argument, whose storage is reused.
using DatagramSource = std::function<void(Bytes&)>;

// Junk of every kind (see JunkMaker), never a reply the tool should take from `realMacs`.
DatagramSource Junk(std::vector<MacAddress> realMacs);
// The same datagram over and over.
DatagramSource Copies(Bytes datagram);

struct FloodPlan {
  std::size_t count = 100'000;
  // The datagrams go out evenly over this, in bursts.
  std::chrono::milliseconds spread{1'500};
  // Waiting for the request and flooding stop here, whatever is left to send.
  std::chrono::milliseconds limit{10'000};
};

struct FloodReport {
  std::size_t sent = 0;
  Clock::time_point first{};  // when the first datagram went out
};

class Flooder {
 public:
  // Waits for the tool's next request with `command` in the log of `devsim` (lines already
  // logged do not count), then floods the port it came from with what `source` makes.
  Flooder(const e2e::DevsimProcess& devsim, std::uint16_t command, DatagramSource source,
          FloodPlan plan = {});
  // Stops the flood if it still runs.
  ~Flooder();
  Flooder(const Flooder&) = delete;
  Flooder& operator=(const Flooder&) = delete;

  // Waits for the flood to end.
  FloodReport Finish();

 private:
  void Run(std::uint16_t command, std::size_t linesBefore);
  // The tool's port, once its request is in the log, or 0 by the end.
  std::uint16_t AwaitToolPort(std::uint16_t command, std::size_t linesBefore,
                              Clock::time_point end) const;

  const e2e::DevsimProcess& devsim_;
  DatagramSource source_;
  FloodPlan plan_;
  FloodReport report_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace veltrane::robustness
