// SPDX-License-Identifier: MIT
#include "inventory/device_changes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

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

// A device listed more than once in a round is one device, heard on every link of its rows.
void Merge(DeviceRow& first, const DeviceRow& again) {
  for (const std::string& name : again.interfaces) {
    if (std::find(first.interfaces.begin(), first.interfaces.end(), name) == first.interfaces.end()) {
      first.interfaces.push_back(name);
    }
  }
}

}  // namespace

std::string_view EventName(DeviceEvent event) { return kEventNames[static_cast<std::size_t>(event)]; }

std::vector<DeviceChange> WatchedDevices::Round(const std::vector<DeviceRow>& heard,
                                                std::span<const std::uint32_t> repliedFrom) {
  // This round's devices, each once, in the order first heard, and how many of each MAC.
  std::vector<std::pair<Key, DeviceRow>> round;
  std::map<Key, std::size_t> roundIndex;
  std::map<std::string, std::size_t> heardOfMac;
  for (std::size_t i = 0; i < heard.size(); ++i) {
    Key key{heard[i].mac, repliedFrom[i]};
    const auto [at, added] = roundIndex.try_emplace(key, round.size());
    if (added) {
      ++heardOfMac[key.first];
      round.emplace_back(std::move(key), heard[i]);
    } else {
      Merge(round[at->second].second, heard[i]);
    }
  }

  std::vector<DeviceChange> changes;
  for (auto& [key, known] : known_) known.heardThisRound = false;
  for (auto& [key, row] : round) {
    auto at = known_.find(key);
    // The one device known of this MAC, the one heard of it, now from another address: it
    // moved, as a renumbered device does.
    const auto ofMac = known_.lower_bound({key.first, 0});
    const auto pastMac = known_.upper_bound({key.first, UINT32_MAX});
    if (at == known_.end() && heardOfMac[key.first] == 1 && ofMac != pastMac && std::next(ofMac) == pastMac) {
      auto node = known_.extract(ofMac);
      node.key() = key;
      at = known_.insert(std::move(node)).position;
    }
    const bool added = at == known_.end();
    if (added) at = known_.try_emplace(key).first;
    Known& known = at->second;
    known.heardThisRound = true;
    known.missed = 0;
    if (added) {
      known.row = row;
      changes.push_back({.event = DeviceEvent::Appeared, .row = std::move(row)});
      continue;
    }
    std::vector<std::string_view> changed;
    for (const WatchedField& field : kWatchedFields) {
      if (field.differs(known.row, row)) changed.push_back(field.name);
    }
    known.row = row;
    if (!changed.empty()) changes.push_back({.event = DeviceEvent::Changed, .row = std::move(row), .changed = std::move(changed)});
  }
  std::map<Key, DeviceRow> gone;  // of the MACs in a clash
  for (auto at = known_.begin(); at != known_.end();) {
    Known& known = at->second;
    if (!known.heardThisRound && ++known.missed >= goneAfter_) {
      if (clashing_.contains(at->first.first)) gone.emplace(at->first, known.row);
      changes.push_back({.event = DeviceEvent::Gone, .row = std::move(known.row)});
      at = known_.erase(at);
    } else {
      ++at;
    }
  }
  NoteClashes(changes, gone);
  return changes;
}

void WatchedDevices::NoteClashes(std::vector<DeviceChange>& changes, std::map<Key, DeviceRow>& gone) {
  // The MACs several known devices answer with; the keys are in MAC order.
  std::map<std::string, std::vector<DeviceRow>> ofMac;
  for (auto at = known_.begin(); at != known_.end();) {
    auto end = std::next(at);
    while (end != known_.end() && end->first.first == at->first.first) ++end;
    if (std::next(at) != end) {
      std::vector<DeviceRow>& rows = ofMac[at->first.first];
      for (auto device = at; device != end; ++device) rows.push_back(device->second.row);
    }
    at = end;
  }
  for (auto& [mac, rows] : ofMac) {
    if (rows.size() > 1 && clashing_.insert(mac).second) {
      changes.push_back({.event = DeviceEvent::MacClash, .row = rows.front(), .clashing = std::move(rows)});
    }
  }
  for (auto at = clashing_.begin(); at != clashing_.end();) {
    if (ofMac.contains(*at)) {
      ++at;
      continue;
    }
    // Every device the clash was of, in address order: the one still known, if any, and
    // those gone now.
    std::map<std::uint32_t, DeviceRow> of;
    const auto still = known_.lower_bound({*at, 0});
    if (still != known_.end() && still->first.first == *at) of.emplace(still->first.second, still->second.row);
    for (auto device = gone.lower_bound({*at, 0}); device != gone.end() && device->first.first == *at; ++device) {
      of.emplace(device->first.second, std::move(device->second));
    }
    std::vector<DeviceRow> rows;
    for (auto& [from, row] : of) rows.push_back(std::move(row));
    changes.push_back(
        {.event = DeviceEvent::MacClash, .row = rows.front(), .clashEnds = true, .clashing = std::move(rows)});
    at = clashing_.erase(at);
  }
}

}  // namespace veltrane
