// SPDX-License-Identifier: MIT
#include "tests/fakes/fake_socket_layer.h"

#include <algorithm>

namespace veltrane::fakes {

void FakeSocketLayer::Arrive(std::chrono::microseconds at, Bytes bytes, InterfaceIndex interfaceIndex,
                             std::uint32_t from) {
  arrivals_.emplace(at, Arrival{std::move(bytes), interfaceIndex, from});
}

int FakeSocketLayer::Startup(SocketVersion version) {
  Record("Startup " + std::to_string(version.major) + "." + std::to_string(version.minor));
  // A refused start is logged but not counted, so startups() holds only those that need a Cleanup.
  if (fail.startupError != 0) return fail.startupError;
  ++startups_;
  return 0;
}

bool FakeSocketLayer::Cleanup() {
  Record("Cleanup");
  // The count drops even when fail.cleanup makes the call report failure.
  --startups_;
  return !fail.cleanup;
}

int FakeSocketLayer::LastError() const { return fail.lastError; }

SocketHandle FakeSocketLayer::Open(const char* kind, bool fails) {
  if (fails) {
    Record(std::string("Open ") + kind + " failed");
    return kNoSocket;
  }
  const SocketHandle socket = nextSocket_++;
  open_.insert(socket);
  mostOpenAtOnce_ = std::max(mostOpenAtOnce_, open_.size());
  Record(std::string("Open ") + kind + " " + std::to_string(socket));
  return socket;
}

SocketHandle FakeSocketLayer::OpenDatagramSocket() { return Open("udp", fail.datagramSocket); }
SocketHandle FakeSocketLayer::OpenStreamSocket() { return Open("tcp", fail.streamSocket); }

void FakeSocketLayer::CloseSocket(SocketHandle socket) {
  Record("Close " + std::to_string(socket));
  open_.erase(socket);
  connectionEnds_.erase(socket);
}

bool FakeSocketLayer::SetNonBlocking(SocketHandle socket) {
  Record("NonBlocking " + std::to_string(socket));
  return !fail.nonBlocking;
}

bool FakeSocketLayer::SetBroadcast(SocketHandle socket) {
  Record("Broadcast " + std::to_string(socket));
  return !fail.broadcast;
}

bool FakeSocketLayer::BindAndListen(SocketHandle socket, std::uint16_t port, int backlog) {
  Record("BindAndListen " + std::to_string(socket) + " " + std::to_string(port) + " " +
         std::to_string(backlog));
  return !fail.bindAndListen;
}

ConnectionStart FakeSocketLayer::StartConnect(Ipv4Endpoint destination, InterfaceIndex interfaceIndex) {
  if (open_.size() >= mostOpen) {
    Record("Connect failed");
    return {kNoSocket, EMFILE};
  }
  const SocketHandle socket = Open("tcp", fail.streamSocket);
  if (socket == kNoSocket) return {kNoSocket, fail.lastError};
  connects_.push_back({destination, interfaceIndex, elapsed_});
  const auto answer = connectAnswers.find(destination.address);
  connectionEnds_[socket] = answer == connectAnswers.end()
                                ? std::nullopt
                                : std::optional(ConnectAnswer{elapsed_ + answer->second.after, answer->second.error});
  return {socket, 0};
}

std::vector<std::optional<int>> FakeSocketLayer::AwaitConnections(std::span<const SocketHandle> connections,
                                                                  std::chrono::milliseconds timeout) {
  Record("AwaitConnections " + std::to_string(connections.size()));
  // The wait ends at the last end, or at the time-out where one does not end before it.
  const auto deadline = elapsed_ + std::chrono::microseconds(timeout);
  auto until = elapsed_;
  for (const SocketHandle socket : connections) {
    const auto& end = connectionEnds_.at(socket);
    until = end && end->after <= deadline ? std::max(until, end->after) : deadline;
    if (until == deadline) break;
  }
  elapsed_ = until;
  std::vector<std::optional<int>> ends;
  for (const SocketHandle socket : connections) {
    const auto& end = connectionEnds_.at(socket);
    ends.push_back(end && end->after <= elapsed_ ? std::optional(end->error) : std::nullopt);
  }
  return ends;
}

bool FakeSocketLayer::SendTo(SocketHandle socket, std::span<const std::uint8_t> datagram,
                             Ipv4Endpoint destination, InterfaceIndex interfaceIndex) {
  Record("SendTo " + std::to_string(socket) + " " + std::to_string(datagram.size()) +
         (interfaceIndex != kNoInterface ? " via " + std::to_string(interfaceIndex.value) : ""));
  // Taken before the failure checks, so a failing send on every interface also refreshes the list.
  // It goes through Interfaces() and so adds to interfaceLookups_.
  if (interfaceIndex == kNoInterface) sentFrom_ = Interfaces();
  const bool there = interfaceIndex == kNoInterface ||
                     std::any_of(interfaces.begin(), interfaces.end(),
                                 [&](const LocalInterface& i) { return i.index == interfaceIndex; });
  if (fail.send || fail.sendVia.count(interfaceIndex) != 0 || !there) return false;
  sent_.push_back({Bytes(datagram.begin(), datagram.end()), destination, elapsed_, interfaceIndex});
  // The handler's reference points into sent_ and holds only until another send is appended.
  if (onSend) onSend(sent_.back());
  return true;
}

std::optional<Received> FakeSocketLayer::Receive(SocketHandle, std::span<std::uint8_t> buffer) {
  ++polls_;
  if (arrivals_.empty() || arrivals_.begin()->first > elapsed_) return std::nullopt;
  const Arrival arrival = std::move(arrivals_.begin()->second);
  arrivals_.erase(arrivals_.begin());
  elapsed_ += receiveCost;
  std::copy_n(arrival.bytes.begin(), std::min(arrival.bytes.size(), buffer.size()), buffer.begin());
  return Received{arrival.bytes.size(), arrival.interfaceIndex, arrival.from};
}

void FakeSocketLayer::Pause(SocketHandle, std::chrono::milliseconds duration) {
  ++pauses_;
  // Runs before the end of the pause is worked out, so a datagram queued by the handler can still
  // shorten this pause.
  if (onPause) onPause();
  auto until = elapsed_ + std::chrono::microseconds(duration);
  // At 10 ms, a 20 ms pause with an arrival due at 15 ms ends at 15. With one overdue since 5 ms
  // it ends at 10, as max keeps the clock from running backwards.
  if (!arrivals_.empty()) until = std::max(elapsed_, std::min(until, arrivals_.begin()->first));
  elapsed_ = until;
}

void FakeSocketLayer::Sleep(std::chrono::microseconds duration) {
  ++sleeps_;
  elapsed_ += duration;
}

const std::vector<LocalInterface>& FakeSocketLayer::InterfacesSentFrom() {
  // Before any send on every interface, the first call takes the list and keeps it. Later changes
  // to interfaces show only after such a send.
  if (!sentFrom_) sentFrom_ = Interfaces();
  return *sentFrom_;
}

MonotonicTime FakeSocketLayer::Now() const { return MonotonicTime{} + elapsed_; }

}  // namespace veltrane::fakes
