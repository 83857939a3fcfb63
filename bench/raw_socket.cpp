// SPDX-License-Identifier: MIT
#include "bench/raw_socket.h"

#include <arpa/inet.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>
#include <thread>

#include "bench/process_figures.h"
#include "protocol/device_exchange.h"

namespace {

// Sends requests on a plain UDP socket and takes the replies in batches of up to 64 with a single
// system call each. Drain calls ReceiveBatch until a batch comes back empty and hands each
// datagram out through Received; AwaitReply and ListenForDiscovery build on it, waiting with poll
// between drains until their deadline. The buffers are one static batch that every RawSocket
// shares, so a datagram's bytes hold only until the next ReceiveBatch on any of them.
constexpr unsigned kBatch = 64;
// The most that is kept of one datagram; the rest of a longer one is cut off by the kernel.
constexpr std::size_t kSlotSize = 1025;

// The message headers point at the vectors and controls, and the vectors at the slots, so a Batch
// must stay where it is while the kernel fills it.
struct Batch {
  std::array<std::array<std::uint8_t, kSlotSize>, kBatch> slots;
  // Room for one in_pktinfo each, as the socket asks for IP_PKTINFO; the kernel writes cmsghdr
  // structures here, hence the alignment.
  alignas(cmsghdr) std::array<std::array<unsigned char, CMSG_SPACE(sizeof(in_pktinfo))>, kBatch> controls;
  std::array<iovec, kBatch> vectors;
  std::array<mmsghdr, kBatch> messages;
};

// Static storage keeps the 64 slots of 1025 bytes, some 64 KiB, off the stack. Two threads must
// not receive at once, as both would write to the same slots.
Batch& TheBatch() {
  static Batch batch;
  return batch;
}

}  // namespace

// A failed open throws before there is anything to close, and the destructor does not run then.
// The results of the options for broadcast and packet information are not looked at.
RawSocket::RawSocket(int receiveBufferBytes) : socket_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
  if (socket_ < 0) throw std::runtime_error("cannot open the raw socket");
  const int on = 1;
  ::setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  ::setsockopt(socket_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
  // The forced size may pass the system's limit but needs the privilege to administer the network;
  // without it the plain option is used, which the kernel caps at that limit.
  if (::setsockopt(socket_, SOL_SOCKET, SO_RCVBUFFORCE, &receiveBufferBytes, sizeof receiveBufferBytes) != 0) {
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
  }
}

RawSocket::~RawSocket() { ::close(socket_); }

void RawSocket::SendBroadcast(std::span<const std::uint8_t> datagram) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(veltrane::BROADCAST_ADDRESS);
  to.sin_port = htons(veltrane::DEVICE_PORT);
  ::sendto(socket_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// A time-out and an interrupted or failed poll all give false. `timeout` must not be negative,
// since poll would then wait without end; both callers in this file check that first.
bool RawSocket::WaitReadable(std::chrono::milliseconds timeout) {
  pollfd readable{socket_, POLLIN, 0};
  return ::poll(&readable, 1, static_cast<int>(timeout.count())) > 0;
}

bool RawSocket::AwaitReply(std::uint16_t command, const veltrane::MacAddress& mac,
                           std::chrono::milliseconds timeout, std::vector<std::uint8_t>* reply) {
  const veltrane::AwaitedReply awaited{command, mac, veltrane::HEADER_SIZE};
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool matched = false;
  while (!matched) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !WaitReadable(left)) return false;
    Drain([&](std::span<const std::uint8_t> datagram) {
      if (matched || !awaited.MatchedBy(datagram)) return;
      matched = true;
      if (reply != nullptr) reply->assign(datagram.begin(), datagram.end());
    });
  }
  return true;
}

std::size_t KernelQueuedBytes(int socket) {
  // Zeroed first, so that a failed getsockopt reads as an empty queue. The figure is the memory
  // the kernel charges for the queue, its own overhead included, and so more than the payloads.
  std::array<std::uint32_t, SK_MEMINFO_VARS> info{};
  socklen_t length = sizeof info;
  ::getsockopt(socket, SOL_SOCKET, SO_MEMINFO, info.data(), &length);
  return info[SK_MEMINFO_RMEM_ALLOC];
}

std::size_t RawSocket::ReceiveBatch() {
  Batch& batch = TheBatch();
  // The headers are set up anew for every call because recvmmsg writes its results into them, the
  // control length among them; a stale one would shrink the room for the next batch.
  for (unsigned i = 0; i < kBatch; ++i) {
    batch.vectors[i] = {batch.slots[i].data(), kSlotSize};
    batch.messages[i].msg_hdr = {};
    batch.messages[i].msg_hdr.msg_iov = &batch.vectors[i];
    batch.messages[i].msg_hdr.msg_iovlen = 1;
    batch.messages[i].msg_hdr.msg_control = batch.controls[i].data();
    batch.messages[i].msg_hdr.msg_controllen = batch.controls[i].size();
  }
  // MSG_DONTWAIT returns at once with what is there. With MSG_TRUNC msg_len is the datagram's full
  // length even when the slot held less, which Received allows for.
  const int count = ::recvmmsg(socket_, batch.messages.data(), kBatch, MSG_DONTWAIT | MSG_TRUNC, nullptr);
  // An error, such as nothing waiting, comes back as -1 and counts as no datagrams, which ends
  // Drain's loop.
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

// `i` must be below the count the last ReceiveBatch returned; higher slots hold older data.
std::span<const std::uint8_t> RawSocket::Received(std::size_t i) const {
  const mmsghdr& message = TheBatch().messages[i];
  // A datagram of 1400 bytes has a msg_len of 1400 but only 1025 bytes in its slot, so the span is
  // cut to the slot's size.
  return {TheBatch().slots[i].data(), std::min<std::size_t>(message.msg_len, kSlotSize)};
}

RawListening ListenForDiscovery(int bufferBytes, int devices, std::chrono::milliseconds listening, Waking waking,
                                const std::function<void(std::span<const std::uint8_t>)>& keep) {
  using Clock = std::chrono::steady_clock;
  constexpr std::chrono::milliseconds kGather{1};
  RawSocket raw(bufferBytes);
  RawListening heard;
  const auto cpuBefore = ThreadCpuTime();
  const auto sent = Clock::now();
  raw.SendBroadcast(veltrane::Request(veltrane::CMD_DISCOVER, {}).bytes());
  const auto deadline = sent + listening;
  bool tookSinceWait = false;
  auto wokeAt = sent;
  while (heard.heard < static_cast<std::size_t>(devices)) {
    const std::size_t taken = raw.Drain([&](std::span<const std::uint8_t> reply) {
      if (keep) keep(reply);
    });
    if (taken > 0) {
      heard.heard += taken;
      heard.lastMillis = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
      tookSinceWait = true;
      continue;
    }
    const auto now = Clock::now();
    if (now >= deadline) break;
    if (waking == Waking::Gathering && tookSinceWait) {
      std::this_thread::sleep_until(std::min(wokeAt + kGather, deadline));
    } else {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
      if (!raw.WaitReadable(left)) break;
    }
    tookSinceWait = false;
    wokeAt = Clock::now();
  }
  const double micros = std::chrono::duration<double, std::micro>(ThreadCpuTime() - cpuBefore).count();
  heard.cpuMicrosEach = micros / static_cast<double>(std::max<std::size_t>(heard.heard, 1));
  return heard;
}
