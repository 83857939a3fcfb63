// SPDX-License-Identifier: MIT
// veltrane_bench_raw_client N: the plainest program that hears a discovery as the tool's
// receiving does (the bench's gathering raw receiver, with the tool's receive buffer) and
// keeps what it heard: it broadcasts one discovery request, keeps a copy of each reply for up
// to 2 s or until N are in, prints how many and ends. Its peak resident size is the limit of
// the command line's, which keeps its devices too.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/raw_socket.h"
#include "protocol/posix_socket_layer.h"
#include "testing/private_network.h"

int main(int argc, char* argv[]) {
  if (!veltrane::InPrivateNetwork(argv[0])) return 1;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DEVICES\n", argv[0]);
    return 2;
  }
  std::vector<std::vector<std::uint8_t>> replies;
  ListenForDiscovery(veltrane::PosixSocketLayer::kDefaultReceiveBufferBytes, std::atoi(argv[1]),
                     std::chrono::milliseconds(2000), Waking::Gathering,
                     [&](std::span<const std::uint8_t> reply) { replies.emplace_back(reply.begin(), reply.end()); });
  std::printf("%zu\n", replies.size());
  return 0;
}
