// SPDX-License-Identifier: MIT
// The POSIX layer over real loopback sockets. Runs only inside scripts/isolated-net.
#include "protocol/posix_socket_layer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace veltrane {
namespace {

// Exercises PosixSocketLayer with a sender and a receiver on loopback, all from one thread.
// Receive moves waiting datagrams from the kernel into the layer's memory and hands them out one
// by one, so the tests give datagrams different lengths to tell them apart and use KernelQueued to
// see which are still in the kernel. Between them they check truncated datagrams, order, when the
// layer goes back to the kernel, what closing discards and the interface reported.
class PosixSocketLayerTest : public ::testing::Test {
 protected:
  // Binds with port 0, so the kernel picks a free one, and getsockname reads it back for
  // SendToReceiver.
  PosixSocketLayerTest() {
    receiver = sockets.OpenDatagramSocket();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    sender = sockets.OpenDatagramSocket();
  }
  ~PosixSocketLayerTest() override {
    sockets.CloseSocket(receiver);
    sockets.CloseSocket(sender);
  }

  // A failed ASSERT leaves just this helper, not the test that called it.
  void SendToReceiver(const std::vector<std::uint8_t>& bytes, InterfaceIndex via = kNoInterface) {
    ASSERT_TRUE(sockets.SendTo(sender, bytes, {INADDR_LOOPBACK, port}, via));
  }
  // nullopt means that nothing was waiting. The length can exceed the buffer's 1024 bytes.
  std::optional<std::size_t> ReceivedLength() {
    const auto received = sockets.Receive(receiver, buffer);
    return received ? std::optional(received->length) : std::nullopt;
  }
  // The length of the next datagram still in the kernel's queue, 0 when there is none.
  int KernelQueued() const {
    // Stays -1 if the ioctl fails, so a failure is not mistaken for an empty queue.
    int next = -1;
    ::ioctl(receiver, FIONREAD, &next);
    return next;
  }

  PosixSocketLayer sockets;
  SocketHandle receiver = kNoSocket;
  SocketHandle sender = kNoSocket;
  std::uint16_t port = 0;
  std::array<std::uint8_t, 1024> buffer{};
};

bool NonBlocking(int socket) { return (::fcntl(socket, F_GETFL) & O_NONBLOCK) != 0; }

// A datagram socket is non-blocking as it is made; one made elsewhere is made so when asked.
TEST_F(PosixSocketLayerTest, aDatagramSocketIsNonBlockingFromTheStart) {
  EXPECT_TRUE(NonBlocking(receiver));
  EXPECT_TRUE(sockets.SetNonBlocking(receiver));
  EXPECT_TRUE(NonBlocking(receiver));

  const int other = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(other, 0);
  ASSERT_FALSE(NonBlocking(other));
  EXPECT_TRUE(sockets.SetNonBlocking(other));
  EXPECT_TRUE(NonBlocking(other));
  ::close(other);
}

TEST_F(PosixSocketLayerTest, reportsTheFullLengthOfADatagramThatDidNotFit) {
  SendToReceiver(std::vector<std::uint8_t>(1025, 0xAA));
  std::vector<std::uint8_t> largest(1024, 0xBB);
  // A different last byte shows that all 1024 bytes were copied, up to the buffer's end.
  largest.back() = 0xCC;
  SendToReceiver(largest);

  EXPECT_EQ(ReceivedLength(), 1025u);
  EXPECT_EQ(ReceivedLength(), 1024u);
  EXPECT_EQ(buffer.back(), 0xCC);
  EXPECT_EQ(ReceivedLength(), std::nullopt);
}

// All 1000 are sent before the first read, so the socket's receive buffer has to hold the lot.
TEST_F(PosixSocketLayerTest, handsOutAQueuedBurstWholeAndInOrder) {
  constexpr int kBurst = 1000;  // many kernel batches
  for (int i = 0; i < kBurst; ++i) {
    // Carries the index in two bytes, low one first: 999 becomes 0xE7, 0x03 and is put together
    // again below as 0xE7 | 0x03 << 8.
    SendToReceiver({static_cast<std::uint8_t>(i & 0xFF), static_cast<std::uint8_t>(i >> 8), 0, 0});
  }

  for (int i = 0; i < kBurst; ++i) {
    ASSERT_EQ(ReceivedLength(), 4u) << "datagram " << i;
    ASSERT_EQ(buffer[0] | (buffer[1] << 8), i);
  }
  EXPECT_EQ(ReceivedLength(), std::nullopt);
}

TEST_F(PosixSocketLayerTest, takesFromTheKernelWhenWhatItHoldsIsHandedOut) {
  SendToReceiver({1});
  SendToReceiver({2});
  ASSERT_EQ(ReceivedLength(), 1u);  // both now in memory
  // Two bytes long, so KernelQueued gives 2 while it waits and 0 once it has been taken.
  SendToReceiver({3, 3});

  EXPECT_EQ(ReceivedLength(), 1u);
  EXPECT_EQ(KernelQueued(), 2) << "no system call while memory held a datagram";
  EXPECT_EQ(ReceivedLength(), 2u);
  EXPECT_EQ(KernelQueued(), 0);
}

TEST_F(PosixSocketLayerTest, takesFromTheKernelAgainAfterEveryBatchHandedOutOfALongerQueue) {
  // With B for kBatch, B + 2 datagrams are queued. The first call leaves B + 1 in memory and the
  // loop below leaves 2. The next call empties the kernel's queue although memory still holds
  // datagrams, and the {2, 2} then comes out behind the last single byte.
  constexpr unsigned kHeld = ReceiveQueue::kBatch + 2;
  for (unsigned i = 0; i < kHeld; ++i) SendToReceiver({1});
  ASSERT_EQ(ReceivedLength(), 1u);  // all now in memory
  SendToReceiver({2, 2});

  for (unsigned i = 1; i < ReceiveQueue::kBatch; ++i) ASSERT_EQ(ReceivedLength(), 1u);
  EXPECT_EQ(KernelQueued(), 2) << "a batch handed out since the kernel's queue was emptied, less one";
  EXPECT_EQ(ReceivedLength(), 1u);
  EXPECT_EQ(KernelQueued(), 0) << "emptied again, a batch after the last time";
  EXPECT_EQ(ReceivedLength(), 1u);
  EXPECT_EQ(ReceivedLength(), 2u) << "in arrival order";
}

TEST_F(PosixSocketLayerTest, closingDropsWhatWasDrainedForThatSocket) {
  SendToReceiver({1, 2, 3});
  SendToReceiver({4, 5, 6});
  ASSERT_EQ(ReceivedLength(), 3u);  // both now in memory

  sockets.CloseSocket(receiver);
  // The new socket is not bound to the old port, so anything received from it could only be the
  // {4, 5, 6} left in memory. Storing it in `receiver` also lets the destructor close it.
  receiver = sockets.OpenDatagramSocket();  // the kernel may hand out the same number again

  EXPECT_EQ(ReceivedLength(), std::nullopt);
}

TEST_F(PosixSocketLayerTest, sendsThroughTheInterfaceAskedForAndTellsWhereEachDatagramCameIn) {
  const InterfaceIndex loopback{::if_nametoindex("lo")};
  ASSERT_NE(loopback, kNoInterface);
  SendToReceiver({1, 2}, loopback);
  SendToReceiver({3, 4, 5});

  EXPECT_EQ(sockets.Receive(receiver, buffer), (Received{2, loopback, INADDR_LOOPBACK}));
  EXPECT_EQ(sockets.Receive(receiver, buffer), (Received{3, loopback, INADDR_LOOPBACK}));
  EXPECT_FALSE(sockets.SendTo(sender, std::vector<std::uint8_t>{6}, {INADDR_LOOPBACK, port},
                              InterfaceIndex{999'999}))
      << "no such interface";
  EXPECT_EQ(sockets.Receive(receiver, buffer), std::nullopt);
}

TEST_F(PosixSocketLayerTest, tellsTheSenderOfEachDatagramOfABatch) {
  // Two senders of addresses of their own, their datagrams taken from the kernel in one go.
  const std::array<std::uint32_t, 2> addresses{0x7F000007, 0x7F000008};  // 127.0.0.7, 127.0.0.8
  std::array<int, 2> senders{};
  for (std::size_t i = 0; i < senders.size(); ++i) {
    senders[i] = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(addresses[i]);
    ASSERT_EQ(::bind(senders[i], reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  for (const std::size_t from : {0u, 1u, 1u, 0u}) {
    ASSERT_EQ(::sendto(senders[from], "x", 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 1);
  }

  std::vector<std::uint32_t> heardFrom;
  while (const auto received = sockets.Receive(receiver, buffer)) heardFrom.push_back(received->from);
  EXPECT_EQ(heardFrom, (std::vector<std::uint32_t>{addresses[0], addresses[1], addresses[1], addresses[0]}));
  for (const int socket : senders) ::close(socket);
}

}  // namespace
}  // namespace veltrane
