// SPDX-License-Identifier: MIT
#include "web_listeners.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace devsim {

namespace {

// Opens one listening TCP socket for each device that asks for it, at the address and port its own
// fields hold, and closes them all on destruction. The first device that cannot be served ends the
// construction with an exception.
constexpr int kBacklog = 16;

std::string TextOf(const Bytes& field) {
  // Stops at the first zero byte, or takes the whole field when there is none.
  return {field.begin(), std::find(field.begin(), field.end(), std::uint8_t{0})};
}

unsigned NumberOf(const Bytes& field) {
  unsigned value = 0;
  // Goes from the last byte to the first because the field is little-endian: 0x90 0x1F gives
  // 0x1F90, port 8080.
  for (auto byte = field.rbegin(); byte != field.rend(); ++byte) value = value << 8 | *byte;
  return value;
}

}  // namespace

WebListeners::WebListeners(const std::vector<Device>& devices) {
  for (const Device& device : devices) {
    if (!device.webListen) continue;
    const std::string ip = TextOf(device[Field::IpAddress]);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(NumberOf(device[Field::WebPort])));
    // Only loopback: the simulator never takes connections from a real network.
    if (::inet_pton(AF_INET, ip.c_str(), &address.sin_addr) != 1 ||
        ntohl(address.sin_addr.s_addr) >> 24 != 127) {
      throw std::runtime_error("webListen needs a loopback IP address (127.x.x.x), not \"" + ip + "\"");
    }
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // The chain stops at the first call that fails, so errno below belongs to that call.
    // SO_REUSEADDR lets a restarted simulator bind while old connections are in TIME_WAIT.
    if (socket < 0 || ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket, kBacklog) != 0) {
      // Read before close, which may change errno.
      const std::string reason = std::strerror(errno);
      if (socket >= 0) ::close(socket);
      throw std::runtime_error("cannot listen on " + ip + ":" + std::to_string(ntohs(address.sin_port)) + ": " + reason);
    }
    sockets_.push_back(socket);
  }
}

WebListeners::~WebListeners() {
  for (const int socket : sockets_) ::close(socket);
}

}  // namespace devsim
