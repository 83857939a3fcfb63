// SPDX-License-Identifier: MIT
#include "inventory/device_changes.h"

#include <algorithm>
#include <array>
#include <utility>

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

std::vector<DeviceChange> WatchedDevices::Round(const std::vector<DeviceRow>& heard) {
  // This round's devices, each once, in the order first heard.
  std::vector<DeviceRow> round;
  std::map<std::string_view, std::size_t> roundIndex;
  for (const DeviceRow& row : heard) {
    const auto [at, added] = roundIndex.try_emplace(row.mac, round.size());
    if (added) {
      round.push_back(row);
    } else {
      Merge(round[at->second], row);
    }
  }

  std::vector<DeviceChange> changes;
  for (auto& [mac, known] : known_) known.heardThisRound = false;
  for (DeviceRow& row : round) {
    const auto [at, added] = known_.try_emplace(row.mac);
    Known& known = at->second;
    known.heardThisRound = true;
    known.missed = 0;
    if (added) {
      known.row = row;
      changes.push_back({DeviceEvent::Appeared, std::move(row), {}});
      continue;
    }
    std::vector<std::string_view> changed;
    for (const WatchedField& field : kWatchedFields) {
      if (field.differs(known.row, row)) changed.push_back(field.name);
    }
    known.row = row;
    if (!changed.empty()) changes.push_back({DeviceEvent::Changed, std::move(row), std::move(changed)});
  }
  for (auto at = known_.begin(); at != known_.end();) {
    Known& known = at->second;
    if (!known.heardThisRound && ++known.missed >= goneAfter_) {
      changes.push_back({DeviceEvent::Gone, std::move(known.row), {}});
      at = known_.erase(at);
    } else {
      ++at;
    }
  }
  return changes;
}

}  // namespace veltrane
