// SPDX-License-Identifier: MIT
#include "inventory/update_order.h"

#include <algorithm>
#include <map>

namespace veltrane {

namespace {

// The addresses the plan gives out in the subnet of `address`, from the highest down, the
// first nobody has: a device on its way stays among the addresses the installer set aside for
// the plan, never one beyond them that a router or a host without our protocol may hold. None
// when every one is held, or when a search of a very large span finds none soon.
std::optional<std::uint32_t> FreeAddress(std::uint32_t address, std::uint32_t mask,
                                         const std::vector<AddressMove>& moves,
                                         const std::set<std::uint32_t>& held) {
  constexpr std::uint32_t kMostTries = 65536;
  std::uint32_t lowest = address;
  std::uint32_t highest = address;
  for (const AddressMove& move : moves) {
    if (!move.to || (*move.to & mask) != (address & mask)) continue;
    lowest = std::min(lowest, *move.to);
    highest = std::max(highest, *move.to);
  }
  for (std::uint32_t at = highest, tries = 0; at >= lowest && at > 0 && tries < kMostTries; --at, ++tries) {
    const std::uint32_t host = at & ~mask;
    if (host != 0 && host != ~mask && held.count(at) == 0) return at;
  }
  return std::nullopt;
}

}  // namespace

std::variant<std::vector<UpdateStep>, MoveCycle> OrderMoves(const std::vector<AddressMove>& moves,
                                                            std::set<std::uint32_t> held) {
  std::vector<std::optional<std::uint32_t>> current;
  for (const AddressMove& move : moves) {
    current.push_back(move.from);
    for (const auto address : {move.from, move.to}) {
      if (address) held.insert(*address);
    }
  }
  std::vector<std::size_t> pending(moves.size());
  // The pending moves by the address their device holds, so that a plan of a thousand rows
  // is ordered in a moment.
  std::multimap<std::uint32_t, std::size_t> heldBy;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    pending[i] = i;
    if (current[i]) heldBy.emplace(*current[i], i);
  }
  const auto release = [&](std::size_t move) {
    if (!current[move]) return;
    const auto [first, last] = heldBy.equal_range(*current[move]);
    for (auto it = first; it != last; ++it) {
      if (it->second == move) {
        heldBy.erase(it);
        return;
      }
    }
  };
  // A pending move whose device holds `address`, other than `self`; nothing when none.
  const auto holder = [&](std::uint32_t address, std::size_t self) -> std::optional<std::size_t> {
    const auto [first, last] = heldBy.equal_range(address);
    for (auto it = first; it != last; ++it) {
      if (it->second != self) return it->second;
    }
    return std::nullopt;
  };
  std::vector<UpdateStep> steps;
  // Each round sends a move or puts one of a ring on its way, which frees the ring.
  for (std::size_t round = 0; !pending.empty() && round <= 2 * moves.size(); ++round) {
    const auto ready = std::find_if(pending.begin(), pending.end(), [&](std::size_t i) {
      return !moves[i].to || !holder(*moves[i].to, i);
    });
    if (ready != pending.end()) {
      const std::size_t i = *ready;
      steps.push_back({i, moves[i].to, false});
      release(i);
      if (moves[i].to) current[i] = moves[i].to;
      pending.erase(ready);
      continue;
    }
    // Every pending move waits on another's: follow the waits from the first to a ring.
    std::vector<std::size_t> walk{pending.front()};
    for (;;) {
      const std::size_t next = *holder(*moves[walk.back()].to, walk.back());  // blocked: held
      const auto seen = std::find(walk.begin(), walk.end(), next);
      if (seen != walk.end()) {
        walk.erase(walk.begin(), seen);
        break;
      }
      walk.push_back(next);
    }
    const std::size_t first = *std::min_element(walk.begin(), walk.end());
    const auto free = FreeAddress(*moves[first].to, moves[first].mask, moves, held);
    if (!free) {
      std::rotate(walk.begin(), std::find(walk.begin(), walk.end(), first), walk.end());
      return MoveCycle{walk};
    }
    held.insert(*free);
    steps.push_back({first, free, true});
    release(first);
    current[first] = free;
    heldBy.emplace(*free, first);
  }
  return steps;
}

}  // namespace veltrane
