// SPDX-License-Identifier: MIT
#include "inventory/shared_addresses.h"

#include "inventory/display_text.h"

namespace veltrane {

namespace {

std::uint64_t MacKey(const MacAddress& mac) {
  std::uint64_t key = 0;
  for (const std::uint8_t octet : mac) key = key << 8 | octet;
  return key;
}

}  // namespace

bool SharedAddresses::Note(Use& use, const Device& device, bool fresh) {
  if (fresh) {
    use.first = device;
    return false;
  }
  if (use.shared || use.first == device) return false;
  use.shared = true;
  return true;
}

bool SharedAddresses::Update(const DeviceList& devices) {
  bool marked = false;
  for (std::size_t i = rows_.size(); i < devices.size(); ++i) {
    const DeviceRecord& record = devices[i];
    const Device device{MacKey(record.mac), devices.RepliedFrom(i)};
    RowUses row;
    const auto [mac, freshMac] = macs_.try_emplace(device.mac);
    marked |= Note(mac->second, device, freshMac);
    row.mac = &mac->second;
    if (std::string ip = DisplayText(record.ipAddress); !ip.empty()) {
      const auto [use, freshIp] = ips_.try_emplace(std::move(ip));
      marked |= Note(use->second, device, freshIp);
      row.ip = &use->second;
    }
    rows_.push_back(row);
  }
  return marked;
}

void SharedAddresses::Clear() {
  rows_.clear();
  ips_.clear();
  macs_.clear();
}

}  // namespace veltrane
