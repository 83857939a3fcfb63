// SPDX-License-Identifier: MIT
// Discovery over real sockets: a POSIX exchange broadcasts the request and a small responder
// in this test answers it. Runs only inside scripts/isolated-net.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "inventory/discovery.h"
#include "protocol/posix_socket_layer.h"
#include "tests/fakes/datagram_bytes.h"
#include "tests/fakes/fake_tool.h"

namespace veltrane {
namespace {

using fakes::Bytes;
using fakes::DatagramBytes;
using ::testing::ElementsAre;

// Answers the first discovery request it hears with the given datagrams, in order, then
// stops. Gives up after a few seconds so the test can never hang on it.
class Responder {
 public:
  // Binds in the constructor and not in the thread, so a request sent right after construction
  // waits in the kernel's queue even if Serve has not started to poll.
  explicit Responder(std::vector<Bytes> replies) : replies_(std::move(replies)) {
    socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(1638);
    // On Linux a socket bound to one unicast address does not get broadcasts, so it listens on any
    // address.
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    bound_ = ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // Started last, since Serve reads socket_ and bound_.
    thread_ = std::thread([this] { Serve(); });
  }
  // Joins before closing, because Serve may still be using the socket. Without a request this
  // waits for the poll to run out, up to 5 seconds.
  ~Responder() {
    thread_.join();
    ::close(socket_);
  }

  bool bound() const { return bound_; }
  // Empty until a request has come in. Serve stores it before it sends the first reply.
  Bytes request() const { return request_; }

 private:
  void Serve() {
    pollfd readable{socket_, POLLIN, 0};
    // poll gives 0 on a timeout and -1 on an error; both end the thread with request_ still empty.
    if (!bound_ || ::poll(&readable, 1, 5000) != 1) return;
    std::uint8_t buffer[1500];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t length = ::recvfrom(socket_, buffer, sizeof buffer, 0,
                                      reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (length < 0) return;
    request_.assign(buffer, buffer + length);
    for (const Bytes& reply : replies_) {
      ::sendto(socket_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    }
  }

  std::vector<Bytes> replies_;
  int socket_ = -1;
  bool bound_ = false;
  Bytes request_;
  std::thread thread_;
};

class DiscoveryEndToEnd : public ::testing::Test, protected fakes::FakeToolOn<PosixSocketLayer> {};

// Sends the second form first and the junk in between, so the rows show arrival order and that the
// listing goes on after a datagram it drops.
TEST_F(DiscoveryEndToEnd, listsBothReplyFormsInOrderOfArrival) {
  // The port is little-endian: 0xBB, 0x01 is 0x01BB, or 443. The three bytes from offset 50 on are
  // what the 50-byte first form lacks.
  const Bytes second = DatagramBytes(53)
                           .At(6, {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F})
                           .At(12, "0202")
                           .At(16, "Second form")
                           .At(32, "127.0.0.3")
                           .At(48, {0xBB, 0x01})
                           .At(50, {0x01})
                           .At(51, {0x03, 0x00});
  const Bytes first = DatagramBytes(50)
                          .At(6, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55})
                          .At(12, "0101")
                          .At(16, "First form")
                          .At(32, "127.0.0.2")
                          .At(48, {0x50, 0x00});
  // Has the valid size of 53 but command 16, so its size cannot be what rules it out.
  const Bytes junk = DatagramBytes(53).At(0, {0x10, 0x00});
  Responder responder({second, junk, first});
  ASSERT_TRUE(responder.bound());

  DiscoverDevices(tool);

  EXPECT_EQ(responder.request(), Bytes(12, 0));
  EXPECT_THAT(window.rows, ElementsAre("Second form", "First form"));
  // Guards the indexing below; the junk must not have added a third device.
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].webScheme, 1);
  EXPECT_EQ(devices[0].webPort, 443);
  EXPECT_EQ(devices[1].ipAddress.text(), "127.0.0.2");
  EXPECT_EQ(devices[1].mac, (MacAddress{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
  // Dropping the junk must not show the user a message either.
  EXPECT_TRUE(window.messages.empty());
}

}  // namespace
}  // namespace veltrane
