// SPDX-License-Identifier: MIT
// veltrane-cli's check of web ports over real loopback sockets, in a child process whose
// descriptors run out: batches that fit what is left, and ports that cannot be tried told as
// such, never as "no answer".
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/web_reachability.h"
#include "protocol/posix_socket_layer.h"

namespace veltrane::cli {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kFirstAddress = 0x7F000201;  // 127.0.2.1
constexpr std::uint16_t kFirstPort = 8300;

// Ports on addresses of their own: the even ones listen (never accepting), the odd ones are
// closed. A device that is not to be tried stands between them.
class Ports {
 public:
  explicit Ports(int count) {
    for (int i = 0; i < count; ++i) {
      const Ipv4Endpoint endpoint{kFirstAddress + static_cast<std::uint32_t>(i),
                                  static_cast<std::uint16_t>(kFirstPort + i)};
      targets_.push_back(WebPort{endpoint, kNoInterface});
      expected_ += std::string(i % 2 == 0 ? "reachable" : "refused") + ",";
      if (i % 2 == 0) Listen(endpoint);
      if (i == 0) {
        targets_.push_back(WebReach::OtherHost);
        expected_ += "other host,";
      }
    }
  }
  ~Ports() {
    for (const int socket : listeners_) ::close(socket);
  }
  Ports(const Ports&) = delete;
  Ports& operator=(const Ports&) = delete;

  const std::vector<WebTarget>& targets() const { return targets_; }
  const std::string& expected() const { return expected_; }

 private:
  void Listen(Ipv4Endpoint endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.port);
    address.sin_addr.s_addr = htonl(endpoint.address);
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(socket, 16), 0);
    listeners_.push_back(socket);
  }

  std::vector<WebTarget> targets_;
  std::string expected_;
  std::vector<int> listeners_;
};

// Takes every descriptor the process may still open but `free`, below a limit low enough
// to fill at once.
void LeaveFree(int free) {
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
  limit.rlim_max = limit.rlim_cur;  // so that nothing can raise it again
  ::setrlimit(RLIMIT_NOFILE, &limit);
  std::vector<int> taken;
  for (int socket; (socket = ::dup(STDIN_FILENO)) >= 0;) taken.push_back(socket);
  for (int i = 0; i < free && !taken.empty(); ++i) {
    ::close(taken.back());
    taken.pop_back();
  }
}

// In the child: the checks as one line on standard error, for the parent to match. It ends
// at once: what runs at exit may want a descriptor the child no longer has.
[[noreturn]] void Report(const WebChecks& checks) {
  std::string line = "states: ";
  for (const WebReach reach : checks.reach) line += std::string(WebReachText(reach)) + ",";
  if (checks.untried > 0) line += UntriedReason(checks);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(WebPortBatchesDeathTest, everyPortIsTriedWithTwoDescriptorsLeft) {
  const Ports ports(12);

  EXPECT_EXIT(
      {
        LeaveFree(2);
        PosixSocketLayer sockets;
        Report(CheckWebPorts(sockets, ports.targets(), 2s));
      },
      ::testing::ExitedWithCode(0), "states: " + ports.expected() + "\n");
}

TEST(WebPortBatchesDeathTest, withNoDescriptorLeftNothingIsTriedAndTheRunIsToldWhy) {
  const Ports ports(3);

  EXPECT_EXIT(
      {
        // Made and called once while descriptors are left: the sanitizers' type check of a
        // virtual call needs a pipe the first time it meets a type, and caches what it found.
        PosixSocketLayer sockets;
        static_cast<SocketLayer&>(sockets).Now();
        LeaveFree(0);
        Report(CheckWebPorts(sockets, ports.targets(), 2s));
      },
      ::testing::ExitedWithCode(0), "states: 3 of the 3 web ports could not be tried: Too many open files\n");
}

}  // namespace
}  // namespace veltrane::cli
