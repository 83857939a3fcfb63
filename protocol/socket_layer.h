// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/local_interfaces.h"

namespace veltrane {

using SocketHandle = int;
inline constexpr SocketHandle kNoSocket = -1;

struct SocketVersion {
  int major = 0;
  int minor = 0;
};

struct Ipv4Endpoint {
  std::uint32_t address = 0;  // host byte order
  std::uint16_t port = 0;
};

using MonotonicTime = std::chrono::steady_clock::time_point;

// What one receive took.
struct Received {
  std::size_t length = 0;  // the datagram's full length
  // The interface the datagram came in for: the one holding the address it was sent to, or,
  // sent to none of ours (a broadcast), the one it arrived on.
  InterfaceIndex interfaceIndex = kNoInterface;
  // The sender's IPv4 address, host byte order: a device's own address, whatever its reply
  // says. 0 where the platform did not tell.
  std::uint32_t from = 0;

  friend bool operator==(const Received&, const Received&) = default;
};

// A TCP connection started: its socket, or kNoSocket where none could be had, with the errno
// that said why (too many open files, or an interface the layer may not use).
struct ConnectionStart {
  SocketHandle socket = kNoSocket;
  int error = 0;
};

// Everything the exchange needs from the platform: sockets, a pause and a clock. The POSIX
// implementation is the real one; tests put a scripted one with a virtual clock in its place.
class SocketLayer {
 public:
  virtual ~SocketLayer() = default;

  // Start-up of the socket layer: 0, or the start-up's error code.
  virtual int Startup(SocketVersion version) = 0;
  // Release of one start-up; false when it failed (LastError() then tells why).
  virtual bool Cleanup() = 0;
  virtual int LastError() const = 0;

  // An IPv4 UDP socket, or kNoSocket.
  virtual SocketHandle OpenDatagramSocket() = 0;
  // An IPv4 TCP socket, or kNoSocket.
  virtual SocketHandle OpenStreamSocket() = 0;
  virtual void CloseSocket(SocketHandle socket) = 0;

  virtual bool SetNonBlocking(SocketHandle socket) = 0;
  virtual bool SetBroadcast(SocketHandle socket) = 0;
  // Binds a stream socket to `port` on all local addresses and listens with `backlog`.
  virtual bool BindAndListen(SocketHandle socket, std::uint16_t port, int backlog) = 0;

  // Starts a non-blocking TCP connection to `destination`, through the interface
  // `interfaceIndex` alone, or the routing table's choice with kNoInterface. Nothing is ever
  // sent on it; it is closed with CloseSocket.
  virtual ConnectionStart StartConnect(Ipv4Endpoint destination, InterfaceIndex interfaceIndex) = 0;
  // Waits up to `timeout`, ending early once every one of `connections` has come to an end.
  // Each one's end, in their order: connect(2)'s errno, 0 where it connected; or nothing
  // where it was still under way.
  virtual std::vector<std::optional<int>> AwaitConnections(std::span<const SocketHandle> connections,
                                                           std::chrono::milliseconds timeout) = 0;

  // One datagram, through the interface `interfaceIndex` alone, or with kNoInterface where
  // the destination calls for: a broadcast on every interface that carries broadcasts.
  virtual bool SendTo(SocketHandle socket, std::span<const std::uint8_t> datagram,
                      Ipv4Endpoint destination, InterfaceIndex interfaceIndex) = 0;
  // One non-blocking receive into `buffer`. Yields the datagram's full length, which exceeds
  // buffer.size() when the datagram did not fit (only buffer.size() bytes are then stored),
  // and its interface, or nothing when no datagram was waiting or the receive failed.
  virtual std::optional<Received> Receive(SocketHandle socket, std::span<std::uint8_t> buffer) = 0;

  // Waits up to `duration`, ending early as soon as a datagram is readable on `socket`.
  virtual void Pause(SocketHandle socket, std::chrono::milliseconds duration) = 0;
  // Waits the whole of `duration`, whatever becomes readable meanwhile, so that datagrams
  // arriving in a stream gather and one wake-up takes many.
  virtual void Sleep(std::chrono::microseconds duration) = 0;
  virtual MonotonicTime Now() const = 0;

  // The workstation's IPv4 interface addresses as they are now, in the system's order.
  virtual std::vector<LocalInterface> Interfaces() = 0;
  // The interfaces as the latest send on every interface found them (every such send looks
  // them up again), or, before the first, as they are now.
  virtual const std::vector<LocalInterface>& InterfacesSentFrom() = 0;
};

}  // namespace veltrane
