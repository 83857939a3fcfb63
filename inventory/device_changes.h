// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/device_rows.h"

namespace veltrane {

// What became of one device between two discoveries.
enum class DeviceEvent { Appeared, Changed, Gone };

// The event's name as the watch prints it: "appeared", "changed", "gone".
std::string_view EventName(DeviceEvent event);

struct DeviceChange {
  DeviceEvent event = DeviceEvent::Appeared;
  DeviceRow row;  // as heard last
  // For Changed, the fields that differ, by their names: name, ip, web_url, interfaces.
  std::vector<std::string_view> changed;
};

// The devices heard over rounds of discovery, each known by its MAC address: a device
// heard on two links, or twice, is one device. A device not heard for `goneAfter` rounds
// in a row is gone; heard again, it appears anew.
class WatchedDevices {
 public:
  explicit WatchedDevices(std::size_t goneAfter) : goneAfter_(goneAfter) {}

  // One round's rows: the changes it brought, the devices heard in the rows' order first,
  // then the gone ones in MAC order.
  std::vector<DeviceChange> Round(const std::vector<DeviceRow>& heard);

 private:
  struct Known {
    DeviceRow row;
    std::size_t missed = 0;  // rounds in a row without it
    bool heardThisRound = false;
  };
  std::size_t goneAfter_;
  std::map<std::string, Known> known_;  // by MAC text
};

}  // namespace veltrane
