// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_set>
#include <vector>

#include "inventory/address_range.h"
#include "protocol/datagram.h"

namespace veltrane {

// An address of the pool given to a device, for good.
struct PoolAssignment {
  MacAddress mac{};
  std::uint32_t address = 0;  // host byte order

  bool operator==(const PoolAssignment&) const = default;
};

// The addresses devices on the factory address are given: each device keeps the one it was
// given, and no address is ever given to a second device.
class AddressPool {
 public:
  // `given`: the assignments of earlier runs.
  AddressPool(AddressRange range, std::vector<PoolAssignment> given);

  struct Taken {
    std::uint32_t address;
    bool fresh;  // given now, not by an earlier run
  };
  // The device's address: the one it was given, else the first of the range that no other
  // device holds (`heldByAnother`, as the devices report them) and none was given; that one is
  // noted as its. Nothing when every address of the range is held or given.
  std::optional<Taken> Take(const MacAddress& mac, const std::function<bool(std::uint32_t)>& heldByAnother);

  // Whether the device was given an address.
  bool Gave(const MacAddress& mac) const { return byMac_.contains(mac); }
  const AddressRange& range() const { return range_; }
  const std::vector<PoolAssignment>& assignments() const { return given_; }

 private:
  void Note(const PoolAssignment& assignment);

  AddressRange range_;
  std::vector<PoolAssignment> given_;
  // The same by MAC and by address, and the place in the range below which every address was
  // given: a site of thousands is given its addresses without a search of those given.
  std::map<MacAddress, std::uint32_t> byMac_;
  std::unordered_set<std::uint32_t> givenAddresses_;
  std::uint64_t firstNotGiven_ = 0;
};

}  // namespace veltrane
