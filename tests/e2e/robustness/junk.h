// SPDX-License-Identifier: MIT
#pragma once

// Datagrams that anything on the segment might send the tool and that it must pass over:
// noise, requests, well-formed replies from other devices, and near misses of the replies it
// waits for (cut short, or longer than it accepts).

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "protocol/datagram.h"

namespace veltrane::robustness {

using Bytes = std::vector<std::uint8_t>;

// Junk runs from 0 to this many bytes.
inline constexpr std::size_t kLongestJunk = 1500;

class JunkMaker {
 public:
  // `realMacs` are the devices whose replies the tool may take; no junk is such a reply.
  JunkMaker(std::vector<MacAddress> realMacs, std::uint32_t seed);

  // The next datagram, into `out`, whose storage is reused.
  void Next(Bytes& out);

  // True for what the tool must take: a discovery reply of either form, or a reply to 16,
  // 18 or 19 from a real device, long enough for what is read and no longer than 1,024.
  bool Acceptable(const Bytes& datagram) const;

 private:
  void Noise(Bytes& out);
  void AnyHeader(Bytes& out);
  void ReplyFromStranger(Bytes& out);
  void NearMissOfAwaitedReply(Bytes& out);
  void NearMissOfDiscoveryReply(Bytes& out);

  std::size_t Length(std::size_t shortest, std::size_t longest);
  MacAddress StrangerMac();
  void RandomBytes(Bytes& out, std::size_t from);

  std::vector<MacAddress> realMacs_;
  std::mt19937 random_;
};

}  // namespace veltrane::robustness
