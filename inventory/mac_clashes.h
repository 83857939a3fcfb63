// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "inventory/device_list.h"
#include "protocol/local_interfaces.h"

namespace veltrane {

// What tells one listed device from another: its MAC and the address its replies came from.
// Rows of one identity are one device heard again (twice, or on another link).
using DeviceIdentity = std::pair<MacAddress, std::uint32_t>;
inline DeviceIdentity IdentityOf(const DeviceList& devices, std::size_t row) {
  return {devices[row].mac, devices.RepliedFrom(row)};
}

// The devices that answer with one MAC address. Every per-device request names its device by
// MAC alone and goes out by broadcast, so each of them takes a request meant for one: where
// there are several, a clash, the MAC names none of them.
struct MacClash {
  MacAddress mac{};
  // The first row of each device answering with it, in list order.
  std::vector<std::size_t> devices;

  bool Clashes() const { return devices.size() > 1; }
};

// The devices of the list that answer with `mac`.
MacClash DevicesWithMac(const DeviceList& devices, const MacAddress& mac);

// Every MAC address of the list that several devices answer with, in MAC order.
std::vector<MacClash> MacClashes(const DeviceList& devices);

// The clash of `mac` among `clashes`, or nullptr when at most one device answers with it.
const MacClash* ClashOf(std::span<const MacClash> clashes, const MacAddress& mac);

// "2 devices answer with the MAC address 02:4e:56:00:10:09: "Cam-A" (IP "192.168.0.90", on
// "eth0"), "Cam-B" (...)": each device by its name, IP and interfaces as the list shows them,
// quoted as outside text is in messages.
std::string ClashText(const DeviceList& devices, const MacClash& clash,
                      const std::vector<LocalInterface>& interfaces);

}  // namespace veltrane
