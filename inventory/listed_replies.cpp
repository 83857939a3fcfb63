// SPDX-License-Identifier: MIT
#include "inventory/listed_replies.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "inventory/discovery_reply.h"

namespace veltrane {

namespace {

// Keeps the bytes of each listed reply so that the same bytes heard on another interface extend an
// existing row instead of adding one. A hash of the datagram leads through the slot table to a
// chain of listed replies with that hash, and a full byte comparison settles a match. Only when no
// row can take the interface is the datagram parsed and added as a new device.
std::size_t HashOf(std::span<const std::uint8_t> bytes) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

void ListedReplies::Take(std::span<const std::uint8_t> datagram, InterfaceIndex interfaceIndex,
                         std::uint32_t from) {
  if (!indexed_ && !listed_.empty() && interfaceIndex != firstInterface_) MakeTable();
  std::size_t hash = 0;
  std::size_t* slot = nullptr;
  std::size_t last = kNone;  // of the replies listed with this hash
  if (indexed_) {
    if (2 * (hashes_ + 1) > slots_.size()) Grow();
    hash = HashOf(datagram);
    slot = &SlotOf(hash);
    for (std::size_t i = *slot; i != kNone; i = listed_[i].sameHash) {
      last = i;
      const Listed& listed = listed_[i];
      if (interfaceIndex == kNoInterface || !std::ranges::equal(BytesOf(listed), datagram)) continue;
      const auto heard = devices_.HeardOn(listed.row);
      if (!heard.empty() && std::find(heard.begin(), heard.end(), interfaceIndex) == heard.end()) {
        devices_.NoteHeardOn(listed.row, interfaceIndex);
        return;
      }
    }
  }
  auto record = ReadDiscoveryReply(datagram);
  if (!record) return;
  devices_.AddDevice(std::move(record), interfaceIndex, from);

  if (listed_.empty()) firstInterface_ = interfaceIndex;
  Listed& listed = listed_.emplace_back(Listed{.row = devices_.size() - 1, .hash = hash, .block = 0,
                                                .offset = 0, .length = datagram.size()});
  Keep(datagram, listed);
  if (indexed_) Index(listed_.size() - 1, *slot, last);
}

void ListedReplies::Index(std::size_t listed, std::size_t& slot, std::size_t lastOfHash) {
  if (lastOfHash == kNone) {
    slot = listed;
    ++hashes_;
  } else {
    listed_[lastOfHash].sameHash = listed;
  }
}

void ListedReplies::Keep(std::span<const std::uint8_t> datagram, Listed& listed) {
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < datagram.size()) {
    const std::size_t doubled = blocks_.empty() ? kFirstBlockBytes : 2 * blocks_.back().capacity();
    blocks_.emplace_back().reserve(std::max(std::min(doubled, kLargestBlockBytes), datagram.size()));
  }
  std::vector<std::uint8_t>& block = blocks_.back();
  listed.block = blocks_.size() - 1;
  listed.offset = block.size();
  block.insert(block.end(), datagram.begin(), datagram.end());
}

std::size_t& ListedReplies::SlotOf(std::size_t hash) {
  const std::size_t mask = slots_.size() - 1;
  // Linear probing ends because at least half the slots are empty.
  std::size_t at = hash & mask;
  while (slots_[at] != kNone && listed_[slots_[at]].hash != hash) at = (at + 1) & mask;
  return slots_[at];
}

void ListedReplies::MakeTable() {
  indexed_ = true;
  std::size_t size = 64;
  while (size < 2 * (listed_.size() + 1)) size *= 2;
  slots_.assign(size, kNone);
  for (std::size_t i = 0; i < listed_.size(); ++i) {
    listed_[i].hash = HashOf(BytesOf(listed_[i]));
    std::size_t& slot = SlotOf(listed_[i].hash);
    std::size_t last = kNone;
    for (std::size_t j = slot; j != kNone; j = listed_[j].sameHash) last = j;
    Index(i, slot, last);
  }
}

// Doubles the table, keeping it at most half full and its size a power of two.
void ListedReplies::Grow() {
  slots_.assign(std::max<std::size_t>(64, 2 * slots_.size()), kNone);
  // Going in listing order restores the same chain heads, so the sameHash links stay valid.
  for (std::size_t i = 0; i < listed_.size(); ++i) {
    std::size_t& slot = SlotOf(listed_[i].hash);
    if (slot == kNone) slot = i;  // the first of its hash heads the chain
  }
}

}  // namespace veltrane
