// SPDX-License-Identifier: MIT
#include "inventory/current_addresses.h"

#include <memory>

#include "inventory/discovery.h"
#include "inventory/display_text.h"
#include "inventory/ipv4_address.h"
#include "inventory/mac_text.h"

namespace veltrane {

CurrentAddresses::CurrentAddresses(SocketLayer& sockets, MessageSink& messages, const DeviceList& listed,
                                   std::chrono::milliseconds listening)
    : sockets_(sockets), messages_(messages), listening_(listening) {
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const DeviceRecord& device = listed[i];
    listed_.insert(device.mac);
    held_[device.mac] = {ParseReportedAddress(device.ipAddress.text()), DisplayText(device.name)};
  }
}

void CurrentAddresses::Refresh() {
  const MonotonicTime now = sockets_.Now();
  if (discovered_ && now - *discovered_ < kFreshFor) return;
  discovered_ = now;
  // The listening ends once every listed device answered; one that answers for the first
  // time is taken as it comes.
  auto missing = std::make_shared<std::set<MacAddress>>(listed_);
  DiscoveryLimits limits{listening_, [missing](const DeviceList& found) {
                           missing->erase(found[found.size() - 1].mac);
                           return missing->empty();
                         }};
  DeviceList found;
  DiscoverDevices(sockets_, messages_, found, limits);
  for (std::size_t i = 0; i < found.size(); ++i) {
    held_[found[i].mac] = {ParseReportedAddress(found[i].ipAddress.text()), DisplayText(found[i].name)};
  }
}

std::optional<std::string> CurrentAddresses::HolderOf(std::uint32_t address, const MacAddress& mac) const {
  for (const auto& [holder, held] : held_) {
    if (holder != mac && held.address == address) return held.name + " (" + MacText(holder) + ")";
  }
  return std::nullopt;
}

void CurrentAddresses::Moved(const MacAddress& mac, std::optional<std::uint32_t> address) {
  held_[mac].address = address;
}

}  // namespace veltrane
