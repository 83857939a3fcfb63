// SPDX-License-Identifier: MIT
#include "inventory/address_pool.h"


namespace veltrane {

AddressPool::AddressPool(AddressRange range, std::vector<PoolAssignment> given) : range_(range) {
  for (const PoolAssignment& assignment : given) Note(assignment);
}

void AddressPool::Note(const PoolAssignment& assignment) {
  given_.push_back(assignment);
  byMac_.emplace(assignment.mac, assignment.address);
  givenAddresses_.insert(assignment.address);
}

std::optional<AddressPool::Taken> AddressPool::Take(const MacAddress& mac,
                                                    const std::function<bool(std::uint32_t)>& heldByAnother) {
  if (const auto mine = byMac_.find(mac); mine != byMac_.end()) return Taken{mine->second, false};
  while (firstNotGiven_ < range_.size() && givenAddresses_.contains(range_.at(firstNotGiven_))) ++firstNotGiven_;
  for (std::uint64_t i = firstNotGiven_; i < range_.size(); ++i) {
    const std::uint32_t address = range_.at(i);
    if (givenAddresses_.contains(address) || heldByAnother(address)) continue;
    Note({mac, address});
    return Taken{address, true};
  }
  return std::nullopt;
}

}  // namespace veltrane
