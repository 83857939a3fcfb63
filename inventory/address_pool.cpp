// SPDX-License-Identifier: MIT
#include "inventory/address_pool.h"

#include <algorithm>
#include <unordered_set>

namespace veltrane {

AddressPool::AddressPool(AddressRange range, std::vector<PoolAssignment> given)
    : range_(range), given_(std::move(given)) {}

std::optional<AddressPool::Taken> AddressPool::Take(const MacAddress& mac,
                                                    const std::vector<std::uint32_t>& held) {
  const auto mine = std::find_if(given_.begin(), given_.end(),
                                 [&](const PoolAssignment& a) { return a.mac == mac; });
  if (mine != given_.end()) return Taken{mine->address, false};
  std::unordered_set<std::uint32_t> used(held.begin(), held.end());
  for (const PoolAssignment& assignment : given_) used.insert(assignment.address);
  for (std::uint64_t i = 0; i < range_.size(); ++i) {
    const std::uint32_t address = range_.at(i);
    if (used.contains(address)) continue;
    given_.push_back({mac, address});
    return Taken{address, true};
  }
  return std::nullopt;
}

}  // namespace veltrane
