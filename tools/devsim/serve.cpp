// SPDX-License-Identifier: MIT
#include "serve.h"

#include <poll.h>

#include <algorithm>
#include <map>

namespace devsim {

namespace {

// Datagrams taken in one go before due answers and the end are looked at again, so a flood
// of requests cannot hold answers back or keep us past the end.
constexpr int kReceivesPerRound = 64;

struct Pending {
  sockaddr_in to;
  Bytes bytes;
  std::optional<in_addr> from;
};

// Answers by the time they are due; answers due at the same time keep their order.
using SendQueue = std::multimap<Clock::time_point, Pending>;

void SendDue(DevicePort& port, SendQueue& queue, Clock::time_point now) {
  while (!queue.empty() && queue.begin()->first <= now) {
    const Pending& due = queue.begin()->second;
    port.Send(due.bytes, due.to, due.from);
    queue.erase(queue.begin());
  }
}

// Milliseconds until the next answer or the end, rounded up; -1 for no limit.
int PollTimeout(const SendQueue& queue, std::optional<Clock::time_point> end,
                Clock::time_point now) {
  std::optional<Clock::time_point> wake = end;
  if (!queue.empty()) wake = wake ? std::min(*wake, queue.begin()->first) : queue.begin()->first;
  if (!wake) return -1;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*wake - now).count());
}

}  // namespace

void Serve(DevicePort& port, Responder& responder, DatagramLog& log, Clock::time_point start,
           std::optional<Clock::time_point> end) {
  SendQueue queue;
  for (;;) {
    const Clock::time_point now = Clock::now();
    SendDue(port, queue, now);
    if (end && now >= *end) return;
    pollfd readable{port.descriptor(), POLLIN, 0};
    ::poll(&readable, 1, PollTimeout(queue, end, now));
    for (int i = 0; i < kReceivesPerRound; ++i) {
      const std::optional<Received> request = port.Receive();
      if (!request) break;
      const Clock::time_point arrival = Clock::now();
      Handling handling = responder.Handle(
          request->bytes, std::chrono::duration_cast<std::chrono::milliseconds>(arrival - start));
      log.Write(*request, handling.ignored, handling.updated);
      for (Answer& answer : handling.answers) {
        queue.emplace(arrival + answer.delay, Pending{request->from, std::move(answer.bytes), answer.from});
      }
      SendDue(port, queue, arrival);
    }
  }
}

}  // namespace devsim
