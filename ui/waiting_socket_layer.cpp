#include "ui/waiting_socket_layer.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

using veltrane::Ipv4Endpoint;
using veltrane::MonotonicTime;
using veltrane::SocketHandle;
using veltrane::SocketVersion;

WaitingSocketLayer::WaitingSocketLayer(veltrane::SocketLayer& sockets) : sockets_(sockets) {}

int WaitingSocketLayer::Startup(SocketVersion version) { return sockets_.Startup(version); }
bool WaitingSocketLayer::Cleanup() { return sockets_.Cleanup(); }
int WaitingSocketLayer::LastError() const { return sockets_.LastError(); }
SocketHandle WaitingSocketLayer::OpenDatagramSocket() { return sockets_.OpenDatagramSocket(); }
SocketHandle WaitingSocketLayer::OpenStreamSocket() { return sockets_.OpenStreamSocket(); }
void WaitingSocketLayer::CloseSocket(SocketHandle socket) { sockets_.CloseSocket(socket); }
bool WaitingSocketLayer::SetNonBlocking(SocketHandle socket) { return sockets_.SetNonBlocking(socket); }
bool WaitingSocketLayer::SetBroadcast(SocketHandle socket) { return sockets_.SetBroadcast(socket); }

bool WaitingSocketLayer::BindAndListen(SocketHandle socket, std::uint16_t port, int backlog) {
  return sockets_.BindAndListen(socket, port, backlog);
}

bool WaitingSocketLayer::SendTo(SocketHandle socket, std::span<const std::uint8_t> datagram,
                                Ipv4Endpoint destination) {
  return sockets_.SendTo(socket, datagram, destination);
}

std::optional<std::size_t> WaitingSocketLayer::Receive(SocketHandle socket,
                                                       std::span<std::uint8_t> buffer) {
  return sockets_.Receive(socket, buffer);
}

void WaitingSocketLayer::Pause(SocketHandle socket, std::chrono::milliseconds duration) {
  QEventLoop loop;
  QSocketNotifier readable(socket, QSocketNotifier::Read);
  QObject::connect(&readable, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
  QTimer elapsed;
  elapsed.setSingleShot(true);
  elapsed.setTimerType(Qt::PreciseTimer);
  QObject::connect(&elapsed, &QTimer::timeout, &loop, &QEventLoop::quit);
  elapsed.start(duration);
  // Held-back input is delivered when the window's own loop runs again.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

MonotonicTime WaitingSocketLayer::Now() const { return sockets_.Now(); }
