#pragma once

#include "protocol/socket_layer.h"

// The real sockets with a pause that keeps the window alive: while an operation waits, the
// window paints and answers the desktop, and user input is held back until the operation is
// over. Everything but the pause goes to the socket layer it wraps, whose handles must be
// file descriptors.
class WaitingSocketLayer final : public veltrane::SocketLayer {
 public:
  explicit WaitingSocketLayer(veltrane::SocketLayer& sockets);

  int Startup(veltrane::SocketVersion version) override;
  bool Cleanup() override;
  int LastError() const override;
  veltrane::SocketHandle OpenDatagramSocket() override;
  veltrane::SocketHandle OpenStreamSocket() override;
  void CloseSocket(veltrane::SocketHandle socket) override;
  bool SetNonBlocking(veltrane::SocketHandle socket) override;
  bool SetBroadcast(veltrane::SocketHandle socket) override;
  bool BindAndListen(veltrane::SocketHandle socket, std::uint16_t port, int backlog) override;
  bool SendTo(veltrane::SocketHandle socket, std::span<const std::uint8_t> datagram,
              veltrane::Ipv4Endpoint destination) override;
  std::optional<std::size_t> Receive(veltrane::SocketHandle socket,
                                     std::span<std::uint8_t> buffer) override;
  // Runs the window's events, user input excepted, until `socket` is readable or
  // `duration` has passed.
  void Pause(veltrane::SocketHandle socket, std::chrono::milliseconds duration) override;
  veltrane::MonotonicTime Now() const override;

 private:
  veltrane::SocketLayer& sockets_;
};
