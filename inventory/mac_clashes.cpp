// SPDX-License-Identifier: MIT
#include "inventory/mac_clashes.h"

#include <algorithm>
#include <numeric>

#include "inventory/device_rows.h"
#include "inventory/display_text.h"
#include "inventory/mac_text.h"

namespace veltrane {

namespace {

// Sorts `rows` by identity, then row, so that each device's first row leads its run.
void SortByIdentity(const DeviceList& devices, std::span<std::size_t> rows) {
  const auto key = [&](std::size_t row) { return std::pair(IdentityOf(devices, row), row); };
  std::sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
}

// The devices of `rows`, all of one MAC and sorted by identity: the first row of each, in
// list order.
MacClash DevicesOf(const DeviceList& devices, const MacAddress& mac, std::span<const std::size_t> rows) {
  MacClash found{mac, {}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i == 0 || IdentityOf(devices, rows[i]) != IdentityOf(devices, rows[i - 1])) {
      found.devices.push_back(rows[i]);
    }
  }
  std::sort(found.devices.begin(), found.devices.end());
  return found;
}

}  // namespace

MacClash DevicesWithMac(const DeviceList& devices, const MacAddress& mac) {
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (devices[i].mac == mac) rows.push_back(i);
  }
  SortByIdentity(devices, rows);
  return DevicesOf(devices, mac, rows);
}

std::vector<MacClash> MacClashes(const DeviceList& devices) {
  // One sort of every row, then one pass over each MAC's run: no lookup per row.
  std::vector<std::size_t> rows(devices.size());
  std::iota(rows.begin(), rows.end(), std::size_t{0});
  SortByIdentity(devices, rows);
  std::vector<MacClash> clashes;
  for (std::size_t begin = 0; begin < rows.size();) {
    const MacAddress& mac = devices[rows[begin]].mac;
    std::size_t end = begin + 1;
    while (end < rows.size() && devices[rows[end]].mac == mac) ++end;
    MacClash found = DevicesOf(devices, mac, std::span(rows).subspan(begin, end - begin));
    if (found.Clashes()) clashes.push_back(std::move(found));
    begin = end;
  }
  return clashes;
}

const MacClash* ClashOf(std::span<const MacClash> clashes, const MacAddress& mac) {
  const auto found = std::lower_bound(clashes.begin(), clashes.end(), mac,
                                      [](const MacClash& clash, const MacAddress& m) { return clash.mac < m; });
  return found == clashes.end() || found->mac != mac ? nullptr : &*found;
}

std::string ClashText(const DeviceList& devices, const MacClash& clash,
                      const std::vector<LocalInterface>& interfaces) {
  std::string text = std::to_string(clash.devices.size()) + " devices answer with the MAC address " +
                     MacText(clash.mac) + ":";
  for (std::size_t i = 0; i < clash.devices.size(); ++i) {
    const DeviceRow row = DeviceRowAt(devices, clash.devices[i], interfaces);
    text += (i == 0 ? " " : ", ") + QuotedText(row.name) + " (IP " + QuotedText(row.ip) + ", on " +
            QuotedText(JoinedInterfaces(row)) + ")";
  }
  return text;
}

}  // namespace veltrane
