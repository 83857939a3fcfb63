// SPDX-License-Identifier: MIT
// veltrane_bench_ask_once: the plainest program that does what `veltrane-cli list --expect 1`
// does on the wire: it broadcasts one discovery request, waits up to 5 s for one datagram,
// prints its length and ends. The bench measures veltrane-cli against it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "testing/private_network.h"

int main(int, char* argv[]) {
  if (!veltrane::InPrivateNetwork(argv[0])) return 1;
  const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  to.sin_port = htons(1638);
  const std::uint8_t discovery[12] = {};  // command 0, no MAC address
  if (::sendto(socket, discovery, sizeof discovery, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) return 1;
  pollfd readable{socket, POLLIN, 0};
  if (::poll(&readable, 1, 5000) != 1) return 1;
  std::uint8_t reply[1024];
  const ssize_t length = ::recv(socket, reply, sizeof reply, 0);
  std::printf("%zd\n", length);
  return length > 0 ? 0 : 1;
}
