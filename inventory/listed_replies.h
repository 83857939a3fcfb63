// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "inventory/device_list.h"

namespace veltrane {

// The discovery replies of one collection and the rows they made. A network reached over
// several links answers the request sent on each link: the very same bytes heard again on
// another interface are the same device again, and its row notes that interface instead of
// a second row. Anything else is listed: a reply heard twice on one interface is a device
// that answered twice, and two devices of one name differ in their MAC.
class ListedReplies {
 public:
  explicit ListedReplies(DeviceList& devices) : devices_(devices) {}

  // Lists an acceptable discovery reply heard on `interfaceIndex` from the address `from`, or
  // notes the interface on the first row of these bytes not yet heard there.
  void Take(std::span<const std::uint8_t> datagram, InterfaceIndex interfaceIndex, std::uint32_t from = 0);

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The replies' bytes are kept in blocks, each filled before the next is made: the first
  // of 1 KiB, each next one twice the last, up to 64 KiB.
  static constexpr std::size_t kFirstBlockBytes = 1024;
  static constexpr std::size_t kLargestBlockBytes = 64 * 1024;

  // One listed reply: its row, the hash of its bytes and where they are kept, and the next
  // listed reply with the same hash.
  struct Listed {
    std::size_t row;
    std::size_t hash;
    std::size_t block;
    std::size_t offset;
    std::size_t length;
    std::size_t sameHash = kNone;
  };

  std::span<const std::uint8_t> BytesOf(const Listed& listed) const {
    return std::span(blocks_[listed.block]).subspan(listed.offset, listed.length);
  }
  // Keeps a copy of the bytes; where, `listed` is told.
  void Keep(std::span<const std::uint8_t> datagram, Listed& listed);
  // The slot of the first listed reply with this hash, or the empty slot where it goes.
  std::size_t& SlotOf(std::size_t hash);
  // Enters a listed reply in the table, behind the last of its hash if any.
  void Index(std::size_t listed, std::size_t& slot, std::size_t lastOfHash);
  // Makes the table of every reply listed so far.
  void MakeTable();
  void Grow();

  DeviceList& devices_;
  // The replies' bytes back to back in blocks, and an open-addressed table of the first
  // reply of each hash: a reply costs no allocation of its own, which a burst of thousands
  // would feel, and neither the bytes nor the replies are ever moved to grow, which would
  // hold a burst up for milliseconds at once.
  std::vector<std::vector<std::uint8_t>> blocks_;
  std::deque<Listed> listed_;
  std::vector<std::size_t> slots_;  // indexes into listed_, kNone where empty
  std::size_t hashes_ = 0;          // slots in use
  // While every reply came in on one interface, none can be one heard again on another:
  // the table is made once a reply comes in on a second, and a burst on one link never
  // stops to hash, look up or rehash.
  bool indexed_ = false;
  InterfaceIndex firstInterface_ = kNoInterface;  // that of the first reply listed
};

}  // namespace veltrane
