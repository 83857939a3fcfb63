// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inventory/device_list.h"
#include "inventory/device_rows.h"
#include "inventory/text_field.h"
#include "protocol/local_interfaces.h"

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

// What a device is known by across rounds. Its bytes are the key of a flat hash.
struct WatchKey {
  MacAddress mac{};
  friend bool operator==(const WatchKey&, const WatchKey&) = default;
  friend auto operator<=>(const WatchKey&, const WatchKey&) = default;
};
struct WatchKeyHash {
  std::size_t operator()(const WatchKey& key) const;
};

// The devices heard over rounds of discovery, each known by its MAC address: a device
// heard on two links, or twice, is one device. A device not heard for `goneAfter` rounds
// in a row is gone; heard again, it appears anew.
//
// A round costs no row for a device that did not change: a device is kept as the few record
// fields its row is made of, and only where they differ are rows made and compared as text.
class WatchedDevices {
 public:
  using ChangeSink = std::function<void(const DeviceChange&)>;

  explicit WatchedDevices(std::size_t goneAfter) : goneAfter_(goneAfter) {}

  // One round's devices, `interfaces` naming the indexes the list holds: the changes it
  // brought, one at a time, the devices heard in list order first, then the gone ones in MAC
  // order.
  void Round(const DeviceList& heard, const std::vector<LocalInterface>& interfaces, const ChangeSink& change);

 private:
  // The record fields a device's row is made of, and the interfaces it was heard on last.
  struct Known {
    TextField<16> name;
    TextField<15> ipAddress;
    std::uint16_t webPort = 0;
    std::uint8_t webScheme = 0;
    bool heardThisRound = false;
    bool appeared = false;  // first heard this round
    std::uint32_t interfaces = 0;  // into interfaceLists_
    std::size_t missed = 0;        // rounds in a row without it
    std::size_t firstIndex = 0;    // the list index it was first heard at this round
  };

  // The interface list's number, the same for the same names in the same order: a site's
  // devices are heard on a few such lists.
  std::uint32_t InterfaceList(std::vector<std::string> names);
  DeviceRow RowOf(const WatchKey& key, const Known& known) const;

  std::size_t goneAfter_;
  std::unordered_map<WatchKey, Known, WatchKeyHash> known_;
  std::vector<std::vector<std::string>> interfaceLists_;
  std::map<std::vector<std::string>, std::uint32_t> interfaceListNumbers_;
};

}  // namespace veltrane
