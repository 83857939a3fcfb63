// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inventory/device_rows.h"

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

// The devices heard over rounds of discovery, each known by its MAC address and the address
// its reply came from: a device heard on two links, or twice, is one device; two devices of
// one MAC are two. A device of a MAC no other known device answers with stays itself when
// it answers from another address. A device not heard for `goneAfter` rounds in a row is
// gone; heard again, it appears anew.
class WatchedDevices {
 public:
  explicit WatchedDevices(std::size_t goneAfter) : goneAfter_(goneAfter) {}

  // One round's rows, each with the address its reply came from (host byte order, 0 where
  // not known): the changes it brought, the devices heard in the rows' order first, then the
  // gone ones in MAC order, then the clashes that began or ended, in MAC order.
  std::vector<DeviceChange> Round(const std::vector<DeviceRow>& heard,
                                  std::span<const std::uint32_t> repliedFrom);

 private:
  struct Known {
    DeviceRow row;
    std::size_t missed = 0;  // rounds in a row without it
    bool heardThisRound = false;
  };
  using Key = std::pair<std::string, std::uint32_t>;  // MAC text, replied from
  // Adds the clashes that began or ended this round; `gone` holds the devices of a clash that
  // are gone now.
  void NoteClashes(std::vector<DeviceChange>& changes, std::map<Key, DeviceRow>& gone);

  std::size_t goneAfter_;
  std::map<Key, Known> known_;
  std::set<std::string> clashing_;  // MAC texts several known devices answer with
};

}  // namespace veltrane
