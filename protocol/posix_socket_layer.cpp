// SPDX-License-Identifier: MIT
#include "protocol/posix_socket_layer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "protocol/constants.h"

namespace veltrane {

namespace {

sockaddr_in ToSockaddr(Ipv4Endpoint endpoint) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(endpoint.address);
  address.sin_port = htons(endpoint.port);
  return address;
}

}  // namespace

PosixSocketLayer::PosixSocketLayer(int receiveBufferBytes)
    : receiveBufferBytes_(receiveBufferBytes) {}

// POSIX sockets need no library start-up; the calls stay so callers have one path everywhere.
int PosixSocketLayer::Startup(SocketVersion) { return 0; }
bool PosixSocketLayer::Cleanup() { return true; }

int PosixSocketLayer::LastError() const { return lastError_; }

bool PosixSocketLayer::Succeeded(int result) {
  if (result < 0) lastError_ = errno;
  return result >= 0;
}

SocketHandle PosixSocketLayer::OpenDatagramSocket() {
  // Non-blocking from the start: SetNonBlocking then needs no system call of its own, which
  // an operation of a round trip or two pays for on every socket.
  const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (!Succeeded(socket)) return kNoSocket;
  bornNonBlocking_.insert(socket);
  // Every datagram then tells the interface it arrived on and the address it was sent to.
  const int on = 1;
  ::setsockopt(socket, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
  // Privileged callers may exceed net.core.rmem_max; everyone else gets what the kernel allows.
  if (::setsockopt(socket, SOL_SOCKET, SO_RCVBUFFORCE, &receiveBufferBytes_,
                   sizeof receiveBufferBytes_) != 0) {
    ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes_, sizeof receiveBufferBytes_);
  }
  return socket;
}

SocketHandle PosixSocketLayer::OpenStreamSocket() {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return Succeeded(socket) ? socket : kNoSocket;
}

void PosixSocketLayer::CloseSocket(SocketHandle socket) {
  bornNonBlocking_.erase(socket);
  queues_.erase(socket);
  endedAtOnce_.erase(socket);
  ::close(socket);
}

bool PosixSocketLayer::SetNonBlocking(SocketHandle socket) {
  if (bornNonBlocking_.count(socket) != 0) return true;
  const int flags = ::fcntl(socket, F_GETFL);
  return Succeeded(flags) && Succeeded(::fcntl(socket, F_SETFL, flags | O_NONBLOCK));
}

bool PosixSocketLayer::SetBroadcast(SocketHandle socket) {
  const int on = 1;
  return Succeeded(::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on));
}

bool PosixSocketLayer::BindAndListen(SocketHandle socket, std::uint16_t port, int backlog) {
  const sockaddr_in address = ToSockaddr({INADDR_ANY, port});
  return Succeeded(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address)) &&
         Succeeded(::listen(socket, backlog));
}

ConnectionStart PosixSocketLayer::StartConnect(Ipv4Endpoint destination, InterfaceIndex interfaceIndex) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket < 0) return {kNoSocket, errno};
  // Bound to the interface, the connection leaves through it alone whatever the routes say.
  // Binding a socket that is bound to no device yet needs no privilege (Linux 5.7 on); a
  // source address alone would not keep it there, as routing goes by the destination.
  if (interfaceIndex != kNoInterface) {
    const int index = static_cast<int>(interfaceIndex.value);
    if (::setsockopt(socket, SOL_SOCKET, SO_BINDTOIFINDEX, &index, sizeof index) != 0) {
      const int error = errno;
      ::close(socket);
      return {kNoSocket, error};
    }
  }
  const sockaddr_in address = ToSockaddr(destination);
  const bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (connected || errno != EINPROGRESS) endedAtOnce_[socket] = connected ? 0 : errno;
  return {socket, 0};
}

std::vector<std::optional<int>> PosixSocketLayer::AwaitConnections(std::span<const SocketHandle> connections,
                                                                   std::chrono::milliseconds timeout) {
  std::vector<std::optional<int>> ends(connections.size());
  std::vector<pollfd> waiting(connections.size());
  std::size_t open = 0;
  for (std::size_t i = 0; i < connections.size(); ++i) {
    if (const auto ended = endedAtOnce_.find(connections[i]); ended != endedAtOnce_.end()) {
      ends[i] = ended->second;
      waiting[i] = {-1, 0, 0};  // poll passes over it
    } else {
      waiting[i] = {connections[i], POLLOUT, 0};
      ++open;
    }
  }
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (open > 0) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (::poll(waiting.data(), waiting.size(), static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      if (waiting[i].fd < 0 || waiting[i].revents == 0) continue;
      int error = 0;
      socklen_t length = sizeof error;
      if (::getsockopt(waiting[i].fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
      ends[i] = error;
      waiting[i].fd = -1;
      --open;
    }
  }
  return ends;
}

bool PosixSocketLayer::SendTo(SocketHandle socket, std::span<const std::uint8_t> datagram,
                              Ipv4Endpoint destination, InterfaceIndex interfaceIndex) {
  if (interfaceIndex != kNoInterface) return SendVia(socket, datagram, destination, interfaceIndex);
  sentFrom_ = Interfaces();
  // A limited broadcast leaves through one interface only, the routing table's choice, and
  // fails when there is no default route. Send it out on every segment instead.
  if (destination.address == BROADCAST_ADDRESS) {
    int sentOn = 0;
    for (const LocalInterface& interface : BroadcastInterfaces(*sentFrom_)) {
      if (interface.index == kNoInterface) continue;
      sentOn += SendVia(socket, datagram, destination, interface.index) ? 1 : 0;
    }
    if (sentOn > 0) return true;
  }
  return SendVia(socket, datagram, destination, kNoInterface);
}

std::vector<LocalInterface> PosixSocketLayer::Interfaces() {
  ifaddrs* list = nullptr;
  if (!Succeeded(::getifaddrs(&list))) return {};
  std::vector<LocalInterface> interfaces = LocalInterfaces(list);
  ::freeifaddrs(list);
  for (LocalInterface& interface : interfaces) interface.index = InterfaceIndex{::if_nametoindex(interface.name.c_str())};
  return interfaces;
}

const std::vector<LocalInterface>& PosixSocketLayer::InterfacesSentFrom() {
  if (!sentFrom_) sentFrom_ = Interfaces();
  return *sentFrom_;
}

bool PosixSocketLayer::SendVia(SocketHandle socket, std::span<const std::uint8_t> datagram,
                               Ipv4Endpoint destination, InterfaceIndex interfaceIndex) {
  sockaddr_in address = ToSockaddr(destination);
  iovec payload{const_cast<std::uint8_t*>(datagram.data()), datagram.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  msghdr message{};
  message.msg_name = &address;
  message.msg_namelen = sizeof address;
  message.msg_iov = &payload;
  message.msg_iovlen = 1;
  if (interfaceIndex != kNoInterface) {
    // IP_PKTINFO picks the outgoing interface for this datagram alone, without privileges.
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = static_cast<int>(interfaceIndex.value);
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
  }
  return Succeeded(static_cast<int>(::sendmsg(socket, &message, 0)));
}

std::optional<Received> PosixSocketLayer::Receive(SocketHandle socket, std::span<std::uint8_t> buffer) {
  // The kernel's queue is emptied into memory, a batch per system call, when memory holds
  // nothing more, and again after every batch handed out, so it does not fill while a long
  // burst is handled.
  ReceiveQueue& queue = queues_.try_emplace(socket, socket).first->second;
  if (queue.empty() || queue.poppedSinceDrain() >= ReceiveQueue::kBatch) {
    if (const int error = queue.Drain(); error != 0) lastError_ = error;
  }
  const auto popped = queue.Pop(buffer);
  if (!popped) return std::nullopt;
  return Received{popped->length, InterfaceFor(*popped), popped->from};
}

// With two links into one network, a device may send its answer to the request of one link
// in over the other: the network's neighbour caches may map each of the workstation's
// addresses to either link. The address it answered tells the link the request left on.
InterfaceIndex PosixSocketLayer::InterfaceFor(const ReceiveQueue::Popped& datagram) const {
  if (!sentFrom_) return datagram.arrivedOn;
  const auto owner = std::find_if(sentFrom_->begin(), sentFrom_->end(), [&](const LocalInterface& i) {
    return i.index != kNoInterface && i.address == datagram.sentTo;
  });
  return owner != sentFrom_->end() ? owner->index : datagram.arrivedOn;
}

void PosixSocketLayer::Pause(SocketHandle socket, std::chrono::milliseconds duration) {
  if (const auto queue = queues_.find(socket); queue != queues_.end() && !queue->second.empty()) {
    return;
  }
  pollfd readable{socket, POLLIN, 0};
  ::poll(&readable, socket == kNoSocket ? 0 : 1, static_cast<int>(duration.count()));
}

void PosixSocketLayer::Sleep(std::chrono::microseconds duration) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(duration);
  const timespec span{static_cast<time_t>(seconds.count()),
                      static_cast<long>(std::chrono::nanoseconds(duration - seconds).count())};
  ::clock_nanosleep(CLOCK_MONOTONIC, 0, &span, nullptr);
}

MonotonicTime PosixSocketLayer::Now() const { return std::chrono::steady_clock::now(); }

}  // namespace veltrane
