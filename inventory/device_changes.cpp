// SPDX-License-Identifier: MIT
#include "inventory/device_changes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "inventory/device_record.h"

namespace veltrane {

namespace {

constexpr std::array<std::string_view, 4> kEventNames{"appeared", "changed", "gone", "mac-clash"};

// The interfaces a device is heard on come in order of arrival, which differs from round to
// round; only which ones matters.
std::vector<std::string> InterfaceSet(const DeviceRow& row) {
  std::vector<std::string> names = row.interfaces;
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

struct WatchedField {
  std::string_view name;
  bool (*differs)(const DeviceRow& before, const DeviceRow& now);
};
constexpr std::array<WatchedField, 4> kWatchedFields{{
    {"name", [](const DeviceRow& a, const DeviceRow& b) { return a.name != b.name; }},
    {"ip", [](const DeviceRow& a, const DeviceRow& b) { return a.ip != b.ip; }},
    {"web_url", [](const DeviceRow& a, const DeviceRow& b) { return a.webUrl != b.webUrl; }},
    {"interfaces",
     [](const DeviceRow& a, const DeviceRow& b) { return InterfaceSet(a) != InterfaceSet(b); }},
}};

}  // namespace

std::string_view EventName(DeviceEvent event) { return kEventNames[static_cast<std::size_t>(event)]; }

std::size_t WatchKeyHash::operator()(const WatchKey& key) const {
  std::uint64_t bits = 0;
  for (const std::uint8_t byte : key.mac) bits = bits << 8 | byte;
  // A site's MAC addresses often differ only in their last bytes: mixed, they spread.
  bits *= 0x9E3779B97F4A7C15ULL;
  return static_cast<std::size_t>(bits ^ (bits >> 32));
}

std::uint32_t WatchedDevices::InterfaceList(std::vector<std::string> names) {
  const auto [at, added] = interfaceListNumbers_.try_emplace(names, static_cast<std::uint32_t>(interfaceLists_.size()));
  if (added) interfaceLists_.push_back(std::move(names));
  return at->second;
}

DeviceRow WatchedDevices::RowOf(const WatchKey& key, const RowFields& fields, std::uint32_t interfaces) const {
  DeviceRecord record;
  record.name = fields.name;
  record.ipAddress = fields.ipAddress;
  record.mac = key.mac;
  record.webPort = fields.webPort;
  record.webScheme = fields.webScheme;
  return veltrane::RowOf(record, interfaceLists_[interfaces]);
}

std::vector<const WatchedDevices::Entry*> WatchedDevices::DevicesOf(const MacAddress& mac) const {
  std::vector<const Entry*> devices;
  const std::size_t bucket = known_.bucket(WatchKey{mac});
  for (auto at = known_.begin(bucket); at != known_.end(bucket); ++at) {
    if (at->first.mac == mac) devices.push_back(&*at);
  }
  std::sort(devices.begin(), devices.end(), [](const Entry* a, const Entry* b) { return a->first < b->first; });
  return devices;
}

WatchedDevices::Entry* WatchedDevices::MovedFrom(const Entry& entry, const std::vector<const Entry*>& ofMac) {
  if (ofMac.size() != 2) return nullptr;
  const Entry* other = ofMac[0] == &entry ? ofMac[1] : ofMac[0];
  // Another one heard this round is a second device of the MAC.
  if (other->second.heardThisRound) return nullptr;
  return &*known_.find(other->first);
}

void WatchedDevices::Heard(const DeviceRecord& record, InterfaceIndex interfaceIndex, std::uint32_t repliedFrom) {
  const auto [at, added] = known_.try_emplace(WatchKey{record.mac, repliedFrom});
  Known& known = at->second;
  known.appeared = known.appeared || added;
  if (!known.heardThisRound) {
    known.heardThisRound = true;
    known.heard = {record.name, record.ipAddress, record.webPort, record.webScheme};
    known.firstHeardOn = interfaceIndex;
    round_.push_back(&*at);
    return;
  }
  // Heard again: a device is one device, heard on every link of its replies.
  if (interfaceIndex == kNoInterface || interfaceIndex == known.firstHeardOn) return;
  if (known.firstHeardOn == kNoInterface) {
    known.firstHeardOn = interfaceIndex;
    return;
  }
  std::vector<InterfaceIndex>& several = heardOnSeveral_[&*at];
  if (several.empty()) several.push_back(known.firstHeardOn);
  if (std::find(several.begin(), several.end(), interfaceIndex) == several.end()) several.push_back(interfaceIndex);
}

void WatchedDevices::EndRound(const std::vector<LocalInterface>& interfaces, const ChangeSink& change) {
  const InterfaceNames names(interfaces);
  // Most devices are heard on one interface: its list, made once a round.
  std::vector<std::pair<InterfaceIndex, std::uint32_t>> onOne;
  const auto listOf = [&](const Entry& entry) {
    const auto several = heardOnSeveral_.find(&entry);
    if (several == heardOnSeveral_.end()) {
      const InterfaceIndex on = entry.second.firstHeardOn;
      const auto cached = std::find_if(onOne.begin(), onOne.end(), [&](const auto& one) { return one.first == on; });
      if (cached != onOne.end()) return cached->second;
      std::vector<std::string> list;
      if (on != kNoInterface) list.push_back(names.NameOf(on));
      return onOne.emplace_back(on, InterfaceList(std::move(list))).second;
    }
    std::vector<std::string> list;
    for (const InterfaceIndex interface : several->second) {
      std::string name = names.NameOf(interface);
      if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(std::move(name));
    }
    return InterfaceList(std::move(list));
  };

  std::vector<MacAddress> ofSeveral;  // the MACs of the new devices that others answer with too
  for (Entry* entry : round_) {
    Known& known = entry->second;
    const std::uint32_t list = listOf(*entry);
    known.missed = 0;
    bool appeared = std::exchange(known.appeared, false);
    if (appeared) {
      const std::vector<const Entry*> ofMac = DevicesOf(entry->first.mac);
      if (Entry* moved = MovedFrom(*entry, ofMac)) {
        // It answers from another address, as a renumbered device does: what was shown of it
        // is what it changed from.
        known.shown = moved->second.shown;
        known.interfaces = moved->second.interfaces;
        const WatchKey was = moved->first;
        known_.erase(was);
        appeared = false;
      } else if (ofMac.size() > 1) {
        ofSeveral.push_back(entry->first.mac);
      }
    }
    if (!appeared && list == known.interfaces && known.heard == known.shown) continue;
    DeviceRow now = RowOf(entry->first, known.heard, list);
    std::vector<std::string_view> changed;
    if (!appeared) {
      const DeviceRow before = RowOf(entry->first, known.shown, known.interfaces);
      for (const WatchedField& field : kWatchedFields) {
        if (field.differs(before, now)) changed.push_back(field.name);
      }
    }
    known.shown = known.heard;
    known.interfaces = list;
    if (appeared) {
      change({.event = DeviceEvent::Appeared, .row = std::move(now)});
    } else if (!changed.empty()) {
      change({.event = DeviceEvent::Changed, .row = std::move(now), .changed = std::move(changed)});
    }
  }
  round_.clear();
  heardOnSeveral_.clear();

  std::vector<WatchKey> gone;
  for (auto& [key, known] : known_) {
    if (!std::exchange(known.heardThisRound, false) && ++known.missed >= goneAfter_) gone.push_back(key);
  }
  std::sort(gone.begin(), gone.end());
  std::map<WatchKey, DeviceRow> goneOfClashes;
  for (const WatchKey& key : gone) {
    const auto at = known_.find(key);
    DeviceRow row = RowOf(*at);
    if (clashing_.contains(key.mac)) goneOfClashes.emplace(key, row);
    change({.event = DeviceEvent::Gone, .row = std::move(row)});
    known_.erase(at);
  }
  NoteClashes(ofSeveral, goneOfClashes, change);
}

void WatchedDevices::NoteClashes(const std::vector<MacAddress>& shared, std::map<WatchKey, DeviceRow>& gone,
                                 const ChangeSink& change) {
  // A clash begins only where a device was new: the MACs of those, in MAC order.
  std::set<MacAddress> begun;
  for (const MacAddress& mac : shared) {
    if (!clashing_.contains(mac) && DevicesOf(mac).size() > 1) begun.insert(mac);
  }
  for (const MacAddress& mac : begun) {
    clashing_.insert(mac);
    std::vector<DeviceRow> rows;
    for (const Entry* device : DevicesOf(mac)) rows.push_back(RowOf(*device));
    change({.event = DeviceEvent::MacClash, .row = rows.front(), .clashing = std::move(rows)});
  }
  for (auto at = clashing_.begin(); at != clashing_.end();) {
    const std::vector<const Entry*> still = DevicesOf(*at);
    if (still.size() > 1) {
      ++at;
      continue;
    }
    // Every device the clash was of, in address order: the one still known, if any, and
    // those gone now.
    std::map<std::uint32_t, DeviceRow> of;
    if (!still.empty()) of.emplace(still.front()->first.repliedFrom, RowOf(*still.front()));
    for (auto device = gone.lower_bound({*at, 0}); device != gone.end() && device->first.mac == *at; ++device) {
      of.emplace(device->first.repliedFrom, std::move(device->second));
    }
    std::vector<DeviceRow> rows;
    for (auto& [from, row] : of) rows.push_back(std::move(row));
    change({.event = DeviceEvent::MacClash, .row = rows.front(), .clashEnds = true, .clashing = std::move(rows)});
    at = clashing_.erase(at);
  }
}

}  // namespace veltrane
