// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/socket_layer.h"

namespace veltrane {

// Passes every call to another socket layer; a layer that changes one behaviour derives from
// this and overrides just that.
class ForwardingSocketLayer : public SocketLayer {
 public:
  // Holds a reference without owning it, so `next` must outlive this object. Calls that `next`
  // makes on itself stay inside it: an override in a derived class sees only the calls that come
  // through this object.
  explicit ForwardingSocketLayer(SocketLayer& next) : next_(next) {}

  int Startup(SocketVersion version) override { return next_.Startup(version); }
  bool Cleanup() override { return next_.Cleanup(); }
  int LastError() const override { return next_.LastError(); }
  SocketHandle OpenDatagramSocket() override { return next_.OpenDatagramSocket(); }
  SocketHandle OpenStreamSocket() override { return next_.OpenStreamSocket(); }
  void CloseSocket(SocketHandle socket) override { next_.CloseSocket(socket); }
  bool SetNonBlocking(SocketHandle socket) override { return next_.SetNonBlocking(socket); }
  bool SetBroadcast(SocketHandle socket) override { return next_.SetBroadcast(socket); }
  bool BindAndListen(SocketHandle socket, std::uint16_t port, int backlog) override {
    return next_.BindAndListen(socket, port, backlog);
  }
  // The socket returned is a handle of next_, so it must go back to next_ for AwaitConnections and
  // CloseSocket too.
  ConnectionStart StartConnect(Ipv4Endpoint destination, InterfaceIndex interfaceIndex) override {
    return next_.StartConnect(destination, interfaceIndex);
  }
  std::vector<std::optional<int>> AwaitConnections(std::span<const SocketHandle> connections,
                                                   std::chrono::milliseconds timeout) override {
    return next_.AwaitConnections(connections, timeout);
  }
  bool SendTo(SocketHandle socket, std::span<const std::uint8_t> datagram,
              Ipv4Endpoint destination, InterfaceIndex interfaceIndex) override {
    return next_.SendTo(socket, datagram, destination, interfaceIndex);
  }
  std::optional<Received> Receive(SocketHandle socket, std::span<std::uint8_t> buffer) override {
    return next_.Receive(socket, buffer);
  }
  void Pause(SocketHandle socket, std::chrono::milliseconds duration) override {
    next_.Pause(socket, duration);
  }
  // Pause, Sleep and Now are forwarded separately. A derived layer that gives Now a clock of its
  // own must override both waits as well, or they would still wait by the clock of next_.
  void Sleep(std::chrono::microseconds duration) override { next_.Sleep(duration); }
  MonotonicTime Now() const override { return next_.Now(); }
  std::vector<LocalInterface> Interfaces() override { return next_.Interfaces(); }
  // Passes on the reference from next_ without copying the list, so next_ decides how long it
  // stays valid and when its contents change.
  const std::vector<LocalInterface>& InterfacesSentFrom() override { return next_.InterfacesSentFrom(); }

 private:
  SocketLayer& next_;
};

}  // namespace veltrane
