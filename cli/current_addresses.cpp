// SPDX-License-Identifier: MIT
#include "cli/current_addresses.h"

#include <memory>

#include "inventory/display_text.h"
#include "inventory/ipv4_address.h"
#include "inventory/mac_text.h"

namespace veltrane::cli {

CurrentAddresses::CurrentAddresses(Session& session, std::chrono::milliseconds listening)
    : session_(session), listening_(listening) {
  for (std::size_t i = 0; i < session.devices.size(); ++i) {
    const DeviceRecord& device = session.devices[i];
    listed_.insert(device.mac);
    held_[device.mac] = {ParseReportedAddress(device.ipAddress.text()), DisplayText(device.name)};
  }
}

void CurrentAddresses::Refresh() {
  const MonotonicTime now = session_.sockets.Now();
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
  DiscoverDevices(session_.sockets, session_.messages, found, limits);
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

}  // namespace veltrane::cli
