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

// The rows' texts are made from these fields alone: the same fields make the same row.
template <typename Fields>
bool SameFields(const Fields& known, const DeviceRecord& record) {
  return known.name == record.name && known.ipAddress == record.ipAddress && known.webPort == record.webPort &&
         known.webScheme == record.webScheme;
}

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

DeviceRow WatchedDevices::RowOf(const WatchKey& key, const Known& known) const {
  DeviceRecord record;
  record.name = known.name;
  record.ipAddress = known.ipAddress;
  record.mac = key.mac;
  record.webPort = known.webPort;
  record.webScheme = known.webScheme;
  return veltrane::RowOf(record, interfaceLists_[known.interfaces]);
}

void WatchedDevices::Round(const DeviceList& heard, const std::vector<LocalInterface>& interfaces,
                           const ChangeSink& change) {
  using Entry = std::pair<const WatchKey, Known>;
  // This round's devices, each once, in the order first heard, and the list indexes of the
  // rows heard again: a device listed more than once is one device, heard on every link of
  // its rows.
  for (auto& [key, known] : known_) known.heardThisRound = false;
  std::vector<Entry*> round;
  round.reserve(heard.size());
  std::unordered_map<std::size_t, std::vector<std::size_t>> heardAgain;  // by the first index
  for (std::size_t i = 0; i < heard.size(); ++i) {
    const auto [at, added] = known_.try_emplace(WatchKey{heard[i].mac});
    Known& known = at->second;
    known.appeared = known.appeared || added;
    if (known.heardThisRound) {
      heardAgain[known.firstIndex].push_back(i);
      continue;
    }
    known.heardThisRound = true;
    known.firstIndex = i;
    round.push_back(&*at);
  }

  const InterfaceNames names(interfaces);
  // Most devices are heard on one interface: its list, made once a round.
  std::vector<std::pair<InterfaceIndex, std::uint32_t>> onOne;
  const auto listOf = [&](std::size_t first) {
    const auto heardOn = heard.HeardOn(first);
    const auto again = heardAgain.find(first);
    if (heardOn.size() == 1 && again == heardAgain.end()) {
      const auto cached = std::find_if(onOne.begin(), onOne.end(), [&](const auto& one) { return one.first == heardOn[0]; });
      if (cached != onOne.end()) return cached->second;
      return onOne.emplace_back(heardOn[0], InterfaceList({names.NameOf(heardOn[0])})).second;
    }
    std::vector<std::string> list;
    const auto add = [&](std::size_t index) {
      for (const InterfaceIndex interface : heard.HeardOn(index)) {
        std::string name = names.NameOf(interface);
        if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(std::move(name));
      }
    };
    add(first);
    if (again != heardAgain.end()) {
      for (const std::size_t index : again->second) add(index);
    }
    return InterfaceList(std::move(list));
  };

  for (Entry* entry : round) {
    Known& known = entry->second;
    const DeviceRecord& record = heard[known.firstIndex];
    const std::uint32_t list = listOf(known.firstIndex);
    known.missed = 0;
    const bool appeared = std::exchange(known.appeared, false);
    if (!appeared && list == known.interfaces && SameFields(known, record)) continue;
    DeviceRow now = veltrane::RowOf(record, interfaceLists_[list]);
    std::vector<std::string_view> changed;
    if (!appeared) {
      const DeviceRow before = RowOf(entry->first, known);
      for (const WatchedField& field : kWatchedFields) {
        if (field.differs(before, now)) changed.push_back(field.name);
      }
    }
    known.name = record.name;
    known.ipAddress = record.ipAddress;
    known.webPort = record.webPort;
    known.webScheme = record.webScheme;
    known.interfaces = list;
    if (appeared) {
      change({DeviceEvent::Appeared, std::move(now), {}});
    } else if (!changed.empty()) {
      change({DeviceEvent::Changed, std::move(now), std::move(changed)});
    }
  }

  std::vector<WatchKey> gone;
  for (auto& [key, known] : known_) {
    if (!known.heardThisRound && ++known.missed >= goneAfter_) gone.push_back(key);
  }
  std::sort(gone.begin(), gone.end());
  for (const WatchKey& key : gone) {
    const auto at = known_.find(key);
    change({DeviceEvent::Gone, RowOf(key, at->second), {}});
    known_.erase(at);
  }
}

}  // namespace veltrane
