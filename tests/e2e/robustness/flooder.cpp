// SPDX-License-Identifier: MIT
#include "tests/e2e/robustness/flooder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "testing/devsim_log.h"

namespace veltrane::robustness {

namespace {

constexpr std::size_t kBurst = 500;
constexpr std::chrono::milliseconds kLookAgainInterval{1};
// Any seed does; a fixed one makes a failing flood the same flood when run again.
constexpr std::uint32_t kSeed = 1638;

// The port of "from=127.0.0.1:40311", or 0.
std::uint16_t PortOf(const std::string& from) {
  const auto colon = from.rfind(':');
  if (colon == std::string::npos) return 0;
  return static_cast<std::uint16_t>(std::stoul(from.substr(colon + 1)));
}

}  // namespace

DatagramSource Junk(std::vector<MacAddress> realMacs) {
  // The lambda is mutable because each call advances the generator inside it, so successive
  // datagrams differ.
  return [junk = JunkMaker(std::move(realMacs), kSeed)](Bytes& out) mutable { junk.Next(out); };
}

DatagramSource Copies(Bytes datagram) {
  return [datagram = std::move(datagram)](Bytes& out) { out = datagram; };
}

Flooder::Flooder(const e2e::DevsimProcess& devsim, std::uint16_t command, DatagramSource source,
                 FloodPlan plan)
    : devsim_(devsim), source_(std::move(source)), plan_(plan) {
  // The log is counted here, before the thread starts, so a request sent right after construction
  // already counts as new.
  thread_ = std::thread(&Flooder::Run, this, command, devsim_.LogLines().size());
}

Flooder::~Flooder() {
  // The thread looks at this between bursts and between looks at the log, so the join waits for
  // the current one to end.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

FloodReport Flooder::Finish() {
  // The thread writes the report without a lock, so it is read only after the join.
  if (thread_.joinable()) thread_.join();
  return report_;
}

std::uint16_t Flooder::AwaitToolPort(std::uint16_t command, std::size_t linesBefore,
                                     Clock::time_point end) const {
  while (!stop_ && Clock::now() < end) {
    const std::vector<std::string> lines = devsim_.LogLines();
    for (std::size_t i = linesBefore; i < lines.size(); ++i) {
      const auto logged = e2e::ParseLogLine(lines[i]);
      // The command is the first two bytes, low byte first: 16 arrives as 0x10 0x00.
      if (logged && logged->bytes.size() >= 2 &&
          (logged->bytes[0] | logged->bytes[1] << 8) == command) {
        return PortOf(logged->from);
      }
    }
    std::this_thread::sleep_for(kLookAgainInterval);
  }
  return 0;
}

void Flooder::Run(std::uint16_t command, std::size_t linesBefore) {
  // One deadline covers both the wait for the request and the flood.
  const Clock::time_point end = Clock::now() + plan_.limit;
  const std::uint16_t port = AwaitToolPort(command, linesBefore, end);
  if (port == 0) return;
  const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return;
  sockaddr_in tool{};
  tool.sin_family = AF_INET;
  tool.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  tool.sin_port = htons(port);

  Bytes datagram;
  const auto spread = std::chrono::duration_cast<Clock::duration>(plan_.spread);
  const auto count = static_cast<Clock::rep>(plan_.count);
  report_.first = Clock::now();
  for (Clock::rep tried = 0; tried < count && !stop_ && Clock::now() < end;) {
    for (std::size_t i = 0; i < kBurst && tried < count; ++i, ++tried) {
      source_(datagram);
      const auto length = static_cast<ssize_t>(datagram.size());
      // A failed send still counts as tried but not as sent, so the report may fall short of the
      // plan.
      if (::sendto(socket, datagram.data(), datagram.size(), 0,
                   reinterpret_cast<const sockaddr*>(&tool), sizeof tool) == length) {
        ++report_.sent;
      }
    }
    // Each burst is timed from the start, not from the previous one, so a late burst is caught up:
    // after 500 of 100,000 the next is due at 7.5 ms. Multiplying first keeps the integer division
    // from losing the fraction.
    std::this_thread::sleep_until(report_.first + spread * tried / count);
  }
  ::close(socket);
}

}  // namespace veltrane::robustness
