// SPDX-License-Identifier: MIT
#include "tests/fuzz/watched_sockets.h"

#include <algorithm>

#include "tests/fuzz/fuzz_checks.h"

namespace veltrane::fuzz {

namespace {
// Cuts fuzz input into datagrams, has the fake layer schedule them once the chosen command goes
// out, and records what each receive hands over. SendTo notes the command being awaited and
// Receive stores it with the datagram, so IsAwaitedReply can later judge that datagram on its own.
constexpr std::size_t kFrameHeader = 4;
}  // namespace

bool IsAwaitedReply(const Handout& handout, std::uint16_t command, std::size_t length,
                    const MacAddress& mac) {
  const fakes::Bytes& bytes = handout.bytes;
  // The size test must precede U16At and the MAC comparison, which read up to byte 11 unchecked.
  return handout.awaiting == command && handout.length <= 1024 &&
         bytes.size() >= std::max<std::size_t>(length, 12) && U16At(bytes, 0) == command &&
         std::equal(mac.begin(), mac.end(), bytes.begin() + 6);
}

void WatchedSockets::DeliverOnSend(std::uint16_t command, std::span<const std::uint8_t> input) {
  deliverOn_ = command;
  script_ = input;
}

bool WatchedSockets::SendTo(SocketHandle socket, std::span<const std::uint8_t> datagram,
                            Ipv4Endpoint destination, InterfaceIndex interfaceIndex) {
  const bool sent = fake_.SendTo(socket, datagram, destination, interfaceIndex);
  if (datagram.size() >= 2) awaiting_ = U16At(datagram, 0);
  if (deliverOn_ == awaiting_) {
    // Cleared before the frames are queued, so the script plays once; sending the same command
    // again brings nothing more.
    deliverOn_.reset();
    for (auto rest = script_; rest.size() >= kFrameHeader;) {
      const auto delay = std::chrono::milliseconds(U16At(rest, 0));
      // A frame claiming 50 bytes with 10 left yields 10, which keeps subspan in range and ends
      // the loop.
      const std::size_t length = std::min<std::size_t>(U16At(rest, 2), rest.size() - kFrameHeader);
      const auto bytes = rest.subspan(kFrameHeader, length);
      fake_.ArriveIn(delay, fakes::Bytes(bytes.begin(), bytes.end()));
      rest = rest.subspan(kFrameHeader + length);
    }
  }
  return sent;
}

std::optional<Received> WatchedSockets::Receive(SocketHandle socket, std::span<std::uint8_t> buffer) {
  if (beforeReceive) beforeReceive();
  const auto received = fake_.Receive(socket, buffer);
  lastFound_ = received.has_value();
  if (received) {
    // The reported length may exceed the buffer, so the copy stops at the buffer's end while the
    // record keeps the full length.
    const std::size_t held = std::min(received->length, buffer.size());
    received_.push_back({awaiting_, received->length, fakes::Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(held))});
  }
  return received;
}

}  // namespace veltrane::fuzz
