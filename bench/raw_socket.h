// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "protocol/datagram.h"

// Bytes the kernel holds in the receive queue of `socket`.
std::size_t KernelQueuedBytes(int socket);

// The plainest client of the devices, the limit the tool is measured against: one UDP
// socket that may broadcast, asks for IP_PKTINFO as the tool's does, and takes datagrams a
// batch per recvmmsg into fixed buffers, nothing kept.
class RawSocket {
 public:
  explicit RawSocket(int receiveBufferBytes);
  ~RawSocket();
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;

  // To 255.255.255.255:1638.
  void SendBroadcast(std::span<const std::uint8_t> datagram);
  // Waits up to `timeout` for the reply to `command` from `mac`, passing others over; where
  // `reply` is given, it gets the reply's bytes.
  bool AwaitReply(std::uint16_t command, const veltrane::MacAddress& mac, std::chrono::milliseconds timeout,
                  std::vector<std::uint8_t>* reply = nullptr);
  bool WaitReadable(std::chrono::milliseconds timeout);
  // Takes every datagram waiting, without waiting; how many. `each` sees every datagram.
  template <typename Each>
  std::size_t Drain(Each each);
  std::size_t Drain() {
    return Drain([](std::span<const std::uint8_t>) {});
  }
  int handle() const { return socket_; }

 private:
  // One recvmmsg; the datagrams it took, 0 when none waited.
  std::size_t ReceiveBatch();
  std::span<const std::uint8_t> Received(std::size_t i) const;

  int socket_;
};

// How a raw receiver waits for the replies of a burst.
enum class Waking {
  // As the tool does: woken by the first datagram, it takes every one queued, then sleeps
  // 1 ms for more to gather before it takes them; only an empty queue it had not slept for
  // makes it wait on the socket again. The limit the tool's receiving is measured against.
  Gathering,
  // Woken by `poll` for every datagram or two while it keeps pace with the burst: a wake-up
  // per datagram, which costs it more CPU and the sender more time.
  PerDatagram,
};

// One discovery heard by a raw socket with a receive buffer of `bufferBytes`, for as long
// as `listening` after the send or until `devices` replies are in.
struct RawListening {
  std::size_t heard = 0;
  double lastMillis = 0;     // from the send to the last reply taken
  double cpuMicrosEach = 0;  // per reply heard
};
// Where `keep` is given, it sees every reply.
RawListening ListenForDiscovery(int bufferBytes, int devices, std::chrono::milliseconds listening,
                                Waking waking = Waking::Gathering,
                                const std::function<void(std::span<const std::uint8_t>)>& keep = {});

template <typename Each>
std::size_t RawSocket::Drain(Each each) {
  std::size_t taken = 0;
  for (std::size_t batch; (batch = ReceiveBatch()) > 0;) {
    for (std::size_t i = 0; i < batch; ++i) each(Received(i));
    taken += batch;
  }
  return taken;
}
