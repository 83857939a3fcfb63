// SPDX-License-Identifier: MIT
// veltrane_bench_raw_client N: the plainest program that hears a discovery as the tool's
// receiving does (the bench's gathering raw receiver, with the tool's receive buffer): it
// broadcasts one discovery request, takes replies for up to 2 s or until N are in, prints
// how many and ends. Its peak resident size is the limit of the command line's.
#include <cstdio>
#include <cstdlib>

#include "bench/raw_socket.h"
#include "protocol/posix_socket_layer.h"
#include "testing/private_network.h"

int main(int argc, char* argv[]) {
  if (!veltrane::InPrivateNetwork(argv[0])) return 1;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DEVICES\n", argv[0]);
    return 2;
  }
  const RawListening heard = ListenForDiscovery(veltrane::PosixSocketLayer::kDefaultReceiveBufferBytes,
                                                std::atoi(argv[1]), std::chrono::milliseconds(2000));
  std::printf("%zu\n", heard.heard);
  return 0;
}
