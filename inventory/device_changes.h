// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inventory/device_record.h"
#include "inventory/device_rows.h"
#include "inventory/text_field.h"
#include "protocol/local_interfaces.h"

namespace veltrane {

// What became of one device between two discoveries; or, for MacClash, of a MAC address:
// several known devices answer with it, or no longer do.
enum class DeviceEvent { Appeared, Changed, Gone, MacClash };

// The event's name as the watch prints it: "appeared", "changed", "gone", "mac-clash".
std::string_view EventName(DeviceEvent event);

struct DeviceChange {
  DeviceEvent event = DeviceEvent::Appeared;
  DeviceRow row;  // as heard last; for MacClash, its first device's
  // For Changed, the fields that differ, by their names: name, ip, web_url, interfaces.
  std::vector<std::string_view> changed = {};
  // For MacClash: whether the clash ends here (else it begins), and every device in it, as
  // heard last, in the order of the addresses their replies came from.
  bool clashEnds = false;
  std::vector<DeviceRow> clashing = {};
};

// What a device is known by across rounds: its MAC and the address its reply came from (host
// byte order, 0 where not known). Its bytes are the key of a flat hash.
struct WatchKey {
  MacAddress mac{};
  std::uint32_t repliedFrom = 0;
  friend bool operator==(const WatchKey&, const WatchKey&) = default;
  friend auto operator<=>(const WatchKey&, const WatchKey&) = default;
};
// Hashes the MAC alone: the devices of one MAC share a bucket, where they are found together.
struct WatchKeyHash {
  std::size_t operator()(const WatchKey& key) const;
};

// The devices heard over rounds of discovery, each known by its MAC address and the address
// its reply came from: a device heard on two links, or twice, is one device; two devices of
// one MAC are two. A device of a MAC no other known device answers with stays itself when
// it answers from another address. A device not heard for `goneAfter` rounds in a row is
// gone; heard again, it appears anew.
//
// A round takes the replies as they are heard and keeps of a device only the few record
// fields its row is made of: no list of the site's records and no rows of it are held, and
// only where the fields differ are rows made and compared as text.
class WatchedDevices {
 public:
  using ChangeSink = std::function<void(const DeviceChange&)>;

  explicit WatchedDevices(std::size_t goneAfter) : goneAfter_(goneAfter) {}

  // One reply of the round under way, in order of arrival, heard on `interfaceIndex` from
  // the address `repliedFrom` (host byte order, 0 where not known).
  void Heard(const DeviceRecord& record, InterfaceIndex interfaceIndex, std::uint32_t repliedFrom);
  // Ends the round, `interfaces` naming the indexes heard on: the changes it brought, one at
  // a time, the devices heard in the order first heard first, then the gone ones in MAC order,
  // then the clashes that began or ended, in MAC order.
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
  DeviceRow RowOf(const Entry& entry) const { return RowOf(entry.first, entry.second.shown, entry.second.interfaces); }
  // The known devices of `mac`, in the order of the addresses their replies came from.
  std::vector<const Entry*> DevicesOf(const MacAddress& mac) const;
  // The one other known device of the MAC of `entry`, new this round, where `entry` is the
  // only one of `ofMac` (the MAC's devices) heard: the same device, answering from another
  // address.
  Entry* MovedFrom(const Entry& entry, const std::vector<const Entry*>& ofMac);
  // Tells the clashes that began or ended this round: `shared` holds the MACs of the new
  // devices that others answer with too, `gone` the devices of a clash that are gone now.
  void NoteClashes(const std::vector<MacAddress>& shared, std::map<WatchKey, DeviceRow>& gone,
                   const ChangeSink& change);

  std::size_t goneAfter_;
  std::unordered_map<WatchKey, Known, WatchKeyHash> known_;
  // The round's devices in the order first heard, and the interfaces of those heard on more
  // than one, in order.
  std::vector<Entry*> round_;
  std::unordered_map<const Entry*, std::vector<InterfaceIndex>> heardOnSeveral_;
  std::vector<std::vector<std::string>> interfaceLists_;
  std::map<std::vector<std::string>, std::uint32_t> interfaceListNumbers_;
  std::set<MacAddress> clashing_;  // MACs several known devices answer with
};

}  // namespace veltrane
