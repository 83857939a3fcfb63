// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "inventory/device_list.h"

namespace veltrane {

// Which listed devices report an IP address another device reports too, and which answer with
// a MAC address another device answers with. A device is its MAC and the address its reply came
// from: one device listed twice (it answered twice) shares nothing with itself. Learns the list
// as it grows, looking at each record once.
class SharedAddresses {
 public:
  // Takes in the records appended since the last call; true when an address became shared,
  // which may mark rows taken in before.
  bool Update(const DeviceList& devices);
  void Clear();

  bool IpShared(std::size_t index) const { return rows_[index].ip != nullptr && rows_[index].ip->shared; }
  bool MacShared(std::size_t index) const { return rows_[index].mac->shared; }
  std::size_t size() const { return rows_.size(); }

 private:
  // A device: its MAC and the address its reply came from.
  struct Device {
    std::uint64_t mac = 0;
    std::uint32_t repliedFrom = 0;
    bool operator==(const Device&) const = default;
  };
  // The first device seen with the address, and whether another has been seen since.
  struct Use {
    Device first;
    bool shared = false;
  };
  struct RowUses {
    const Use* ip = nullptr;  // none for a device that reports no IP address
    const Use* mac = nullptr;
  };
  static bool Note(Use& use, const Device& device, bool fresh);

  std::unordered_map<std::string, Use> ips_;
  std::unordered_map<std::uint64_t, Use> macs_;
  std::vector<RowUses> rows_;
};

}  // namespace veltrane
