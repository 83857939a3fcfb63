// SPDX-License-Identifier: MIT
#include "inventory/device_list.h"

#include <algorithm>

#include "inventory/display_text.h"

namespace veltrane {

// Keeps the found devices in vectors that share one index with the window's rows, so adding and
// clearing must change them all together. A default-made list has a null window and skips the row
// calls.
DeviceList::DeviceList(WindowOps& window) : window_(&window) {}

void DeviceList::AddDevice(std::unique_ptr<DeviceRecord> record, InterfaceIndex interfaceIndex,
                           std::uint32_t repliedFrom) {
  // The name is read before the move below, which leaves `record` null.
  if (window_ != nullptr) window_->AppendDeviceRow(DisplayText(record->name));
  records_.push_back(std::move(record));
  firstHeardOn_.push_back(interfaceIndex);
  repliedFrom_.push_back(repliedFrom);
  if (window_ != nullptr) window_->RepaintNow();
}

void DeviceList::NoteHeardOn(std::size_t index, InterfaceIndex interfaceIndex) {
  InterfaceIndex& first = firstHeardOn_[index];
  if (interfaceIndex == kNoInterface || interfaceIndex == first) return;
  if (first == kNoInterface) {
    first = interfaceIndex;
    return;
  }
  // The first interface goes in ahead of the second, so the order heard is kept: heard on 2, 3,
  // then 3 again gives {2, 3}.
  std::vector<InterfaceIndex>& several = heardOnSeveral_[index];
  if (several.empty()) several.push_back(first);
  if (std::find(several.begin(), several.end(), interfaceIndex) == several.end()) {
    several.push_back(interfaceIndex);
  }
}

std::span<const InterfaceIndex> DeviceList::HeardOn(std::size_t index) const {
  if (const auto several = heardOnSeveral_.find(index); several != heardOnSeveral_.end()) {
    return several->second;
  }
  // A reference, not a copy, since the returned span points into the vector itself; it holds only
  // until devices are added or cleared.
  const InterfaceIndex& first = firstHeardOn_[index];
  return first == kNoInterface ? std::span<const InterfaceIndex>() : std::span(&first, 1);
}

void DeviceList::ClearDevices() {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (window_ != nullptr) window_->DeleteDeviceRow(0);
    records_[i].reset();
  }
  records_.clear();
  firstHeardOn_.clear();
  // Keyed by index, so an entry left here would pass its interfaces to the next device listed at
  // that index.
  heardOnSeveral_.clear();
  repliedFrom_.clear();
}

std::optional<std::size_t> DeviceList::SelectedIndex() const {
  const int row = window_ != nullptr ? window_->SelectedDeviceRow() : -1;
  // A row past the last record counts as no selection, like the -1 of a list without a window.
  if (row < 0 || static_cast<std::size_t>(row) >= records_.size()) return std::nullopt;
  return static_cast<std::size_t>(row);
}

DeviceRecord* DeviceList::SelectedRecord() {
  const auto index = SelectedIndex();
  return index ? records_[*index].get() : nullptr;
}

InterfaceIndex DeviceList::SelectedInterface() const {
  const auto index = SelectedIndex();
  return index ? FirstHeardOn(*index) : kNoInterface;
}

InterfaceIndex DeviceList::FirstHeardOn(std::size_t index) const { return firstHeardOn_[index]; }

std::optional<std::size_t> DeviceList::FindDeviceByMac(const MacAddress& mac) const {
  // AddDevice does not refuse a MAC already listed, so several records may match.
  const auto found = std::find_if(records_.begin(), records_.end(),
                                  [&](const auto& record) { return record->mac == mac; });
  if (found == records_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - records_.begin());
}

}  // namespace veltrane
