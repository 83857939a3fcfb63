// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <map>
#include <optional>
#include <set>

#include "protocol/receive_queue.h"
#include "protocol/socket_layer.h"

namespace veltrane {

// The real socket layer: POSIX sockets, poll(2) for pauses, the steady clock.
class PosixSocketLayer final : public SocketLayer {
 public:
  // Room for a burst of replies from thousands of devices while earlier ones are handled.
  static constexpr int kDefaultReceiveBufferBytes = 16 * 1024 * 1024;

  // Every datagram socket asks the kernel for `receiveBufferBytes` and takes what it grants.
  explicit PosixSocketLayer(int receiveBufferBytes = kDefaultReceiveBufferBytes);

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
  std::vector<LocalInterface> Interfaces() override;
  const std::vector<LocalInterface>& InterfacesSentFrom() override;

 private:
  bool Succeeded(int result);
  // Sends one datagram, through the given interface unless it is kNoInterface (the routing
  // table's choice).
  bool SendVia(SocketHandle socket, std::span<const std::uint8_t> datagram,
               Ipv4Endpoint destination, InterfaceIndex interfaceIndex);
  InterfaceIndex InterfaceFor(const ReceiveQueue::Popped& datagram) const;

  int receiveBufferBytes_;
  // Atomic: one thread may receive from a socket while another looks the interfaces up.
  std::atomic<int> lastError_{0};
  std::map<SocketHandle, ReceiveQueue> queues_;
  // The datagram sockets it made, each non-blocking from the start.
  std::set<SocketHandle> bornNonBlocking_;
  // Connections that came to an end as they were started, with connect(2)'s errno.
  std::map<SocketHandle, int> endedAtOnce_;
  // The interfaces as they were at the latest send on every interface, whose addresses the
  // answers come back to (a send through one interface goes out from one of them).
  std::optional<std::vector<LocalInterface>> sentFrom_;
};

}  // namespace veltrane
