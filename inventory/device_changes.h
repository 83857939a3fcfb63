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

#include "inventory/device_record.h"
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
// A round takes the replies as they are heard and keeps of a device only the few record
// fields its row is made of: no list of the site's records and no rows of it are held, and
// only where the fields differ are rows made and compared as text.
class WatchedDevices {
 public:
  using ChangeSink = std::function<void(const DeviceChange&)>;

  explicit WatchedDevices(std::size_t goneAfter) : goneAfter_(goneAfter) {}

  // One reply of the round under way, in order of arrival, heard on `interfaceIndex`.
  void Heard(const DeviceRecord& record, InterfaceIndex interfaceIndex);
  // Ends the round, `interfaces` naming the indexes heard on: the changes it brought, one at
  // a time, the devices heard in the order first heard first, then the gone ones in MAC order.
  void EndRound(const std::vector<LocalInterface>& interfaces, const ChangeSink& change);

 private:
  // The record fields a device's row is made of.
  struct RowFields {
    TextField<16> name;
    TextField<15> ipAddress;
    std::uint16_t webPort = 0;
    std::uint8_t webScheme = 0;
    friend bool operator==(const RowFields&, const RowFields&) = default;
  };
  struct Known {
    RowFields shown;               // as its row was made last
    RowFields heard;               // as the round's first reply of it says
    std::uint32_t interfaces = 0;  // those of its row, into interfaceLists_
    InterfaceIndex firstHeardOn;   // in the round, kNoInterface where not known
    std::uint32_t missed = 0;      // rounds in a row without it
    bool heardThisRound = false;
    bool appeared = false;  // first heard this round
  };
  using Entry = std::pair<const WatchKey, Known>;

  // The interface list's number, the same for the same names in the same order: a site's
  // devices are heard on a few such lists.
  std::uint32_t InterfaceList(std::vector<std::string> names);
  DeviceRow RowOf(const WatchKey& key, const RowFields& fields, std::uint32_t interfaces) const;

  std::size_t goneAfter_;
  std::unordered_map<WatchKey, Known, WatchKeyHash> known_;
  // The round's devices in the order first heard, and the interfaces of those heard on more
  // than one, in order.
  std::vector<Entry*> round_;
  std::unordered_map<const Entry*, std::vector<InterfaceIndex>> heardOnSeveral_;
  std::vector<std::vector<std::string>> interfaceLists_;
  std::map<std::vector<std::string>, std::uint32_t> interfaceListNumbers_;
};

}  // namespace veltrane
