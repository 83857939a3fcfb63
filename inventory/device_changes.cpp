// SPDX-License-Identifier: MIT
#include "inventory/device_changes.h"

#include <algorithm>
#include <array>
#include <utility>

#include "inventory/device_record.h"

namespace veltrane {

namespace {

constexpr std::array<std::string_view, 3> kEventNames{"appeared", "changed", "gone"};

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

void WatchedDevices::Heard(const DeviceRecord& record, InterfaceIndex interfaceIndex) {
  const auto [at, added] = known_.try_emplace(WatchKey{record.mac});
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

  for (Entry* entry : round_) {
    Known& known = entry->second;
    const std::uint32_t list = listOf(*entry);
    known.missed = 0;
    const bool appeared = std::exchange(known.appeared, false);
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
      change({DeviceEvent::Appeared, std::move(now), {}});
    } else if (!changed.empty()) {
      change({DeviceEvent::Changed, std::move(now), std::move(changed)});
    }
  }
  round_.clear();
  heardOnSeveral_.clear();

  std::vector<WatchKey> gone;
  for (auto& [key, known] : known_) {
    if (!std::exchange(known.heardThisRound, false) && ++known.missed >= goneAfter_) gone.push_back(key);
  }
  std::sort(gone.begin(), gone.end());
  for (const WatchKey& key : gone) {
    const auto at = known_.find(key);
    change({DeviceEvent::Gone, RowOf(key, at->second.shown, at->second.interfaces), {}});
    known_.erase(at);
  }
}

}  // namespace veltrane
