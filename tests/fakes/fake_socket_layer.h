// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "protocol/socket_layer.h"
#include "tests/fakes/datagram_bytes.h"

namespace veltrane::fakes {

// A socket layer on a virtual clock. Tests script what arrives when, and which calls fail;
// the fake records every call. Time moves only in Pause, which ends early at the next
// arrival, as the real pause ends when a datagram becomes readable, and in Sleep, which
// does not.
class FakeSocketLayer final : public SocketLayer {
 public:
  struct Failures {
    int startupError = 0;
    bool datagramSocket = false;
    bool streamSocket = false;
    bool nonBlocking = false;
    bool broadcast = false;
    bool bindAndListen = false;
    bool send = false;
    std::set<InterfaceIndex> sendVia;  // interfaces whose sends fail
    bool cleanup = false;
    int lastError = 0;
  };

  struct Sent {
    Bytes bytes;
    Ipv4Endpoint destination;
    std::chrono::microseconds at;
    InterfaceIndex interfaceIndex;  // kNoInterface: on every interface
  };

  // How a connection to an address ends, `after` it was started: connect(2)'s errno, 0 where
  // it is accepted.
  struct ConnectAnswer {
    std::chrono::microseconds after;
    int error = 0;
  };

  struct Connect {
    Ipv4Endpoint destination;
    InterfaceIndex interfaceIndex;
    std::chrono::microseconds at;
  };

  // The interface a datagram comes in on unless the test names another.
  static constexpr InterfaceIndex kDefaultInterface{2};

  Failures fail;
  // What Interfaces() reports; none unless a test says so. A send through an interface not
  // among them fails, as the kernel refuses one that is not there.
  std::vector<LocalInterface> interfaces;
  // Called for every successful send, so a test can answer requests with Arrive().
  std::function<void(const Sent&)> onSend;
  // Called at the start of every pause, so a test can run the window's events while an
  // operation waits, as the real pause does.
  std::function<void()> onPause;
  // What taking a datagram costs on the virtual clock: on a machine this busy a flood that
  // comes faster outruns the reader and is never read empty.
  std::chrono::microseconds receiveCost{0};
  // The ends of connections by destination address; one to an address not listed never ends,
  // as a host that drops what it is sent.
  std::map<std::uint32_t, ConnectAnswer> connectAnswers;
  // The most sockets the process may have open: starting a connection beyond fails with
  // EMFILE, as the descriptor limit makes it.
  std::size_t mostOpen = SIZE_MAX;

  // Queues a datagram that becomes readable at virtual time `at` (from the fake's start),
  // coming in on `interfaceIndex` from the address `from` (0: the sender is not told).
  void Arrive(std::chrono::microseconds at, Bytes bytes, InterfaceIndex interfaceIndex = kDefaultInterface,
              std::uint32_t from = 0);
  // Queues a datagram readable `delay` after now.
  void ArriveIn(std::chrono::microseconds delay, Bytes bytes,
                InterfaceIndex interfaceIndex = kDefaultInterface, std::uint32_t from = 0) {
    Arrive(elapsed_ + delay, std::move(bytes), interfaceIndex, from);
  }

  std::chrono::microseconds elapsed() const { return elapsed_; }
  const std::vector<std::string>& calls() const { return calls_; }
  const std::vector<Sent>& sent() const { return sent_; }
  const std::vector<Connect>& connects() const { return connects_; }
  // The most sockets that were open at once.
  std::size_t mostOpenAtOnce() const { return mostOpenAtOnce_; }
  int polls() const { return polls_; }
  int pauses() const { return pauses_; }
  int sleeps() const { return sleeps_; }
  // Calls of Interfaces() and the lookups the layer makes for itself.
  int interfaceLookups() const { return interfaceLookups_; }
  // Sockets opened and not yet closed, and start-ups not yet released.
  std::size_t openSockets() const { return open_.size(); }
  int startups() const { return startups_; }
  std::size_t queued() const { return arrivals_.size(); }

  int Startup(SocketVersion version) override;
  bool Cleanup() override;
  int LastError() const override;
  SocketHandle OpenDatagramSocket() override;
  SocketHandle OpenStreamSocket() override;
  void CloseSocket(SocketHandle socket) override;
  bool SetNonBlocking(SocketHandle socket) override;
  bool SetBroadcast(SocketHandle socket) override;
  bool BindAndListen(SocketHandle socket, std::uint16_t port, int backlog) override;
  ConnectionStart StartConnect(Ipv4Endpoint destination, InterfaceIndex interfaceIndex) override;
  std::vector<std::optional<int>> AwaitConnections(std::span<const SocketHandle> connections,
                                                   std::chrono::milliseconds timeout) override;
  bool SendTo(SocketHandle socket, std::span<const std::uint8_t> datagram,
              Ipv4Endpoint destination, InterfaceIndex interfaceIndex) override;
  std::optional<Received> Receive(SocketHandle socket, std::span<std::uint8_t> buffer) override;
  void Pause(SocketHandle socket, std::chrono::milliseconds duration) override;
  void Sleep(std::chrono::microseconds duration) override;
  MonotonicTime Now() const override;
  std::vector<LocalInterface> Interfaces() override {
    ++interfaceLookups_;
    return interfaces;
  }
  const std::vector<LocalInterface>& InterfacesSentFrom() override;

 private:
  SocketHandle Open(const char* kind, bool fails);
  void Record(std::string call) { calls_.push_back(std::move(call)); }

  std::chrono::microseconds elapsed_{0};
  struct Arrival {
    Bytes bytes;
    InterfaceIndex interfaceIndex;
    std::uint32_t from;
  };
  std::multimap<std::chrono::microseconds, Arrival> arrivals_;  // equal times keep their order
  std::vector<std::string> calls_;
  std::vector<Sent> sent_;
  std::vector<Connect> connects_;
  // Each connection's end: when, on the virtual clock, and with what errno; none for a
  // connection that never ends.
  std::map<SocketHandle, std::optional<ConnectAnswer>> connectionEnds_;
  std::size_t mostOpenAtOnce_ = 0;
  std::set<SocketHandle> open_;
  std::optional<std::vector<LocalInterface>> sentFrom_;  // at the latest send on every interface
  SocketHandle nextSocket_ = 3;
  int startups_ = 0;
  int polls_ = 0;
  int pauses_ = 0;
  int sleeps_ = 0;
  int interfaceLookups_ = 0;
};

}  // namespace veltrane::fakes
