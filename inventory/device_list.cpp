// SPDX-License-Identifier: MIT
#include "inventory/device_list.h"

#include <algorithm>

#include "inventory/display_text.h"

namespace veltrane {

DeviceList::DeviceList(WindowOps& window) : window_(window) {}

void DeviceList::AddDevice(std::unique_ptr<DeviceRecord> record) {
  window_.AppendDeviceRow(DisplayText(record->name));
  records_.push_back(std::move(record));
  heardOn_.emplace_back();
  window_.RepaintNow();
}

void DeviceList::ClearDevices() {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    window_.DeleteDeviceRow(0);
    records_[i].reset();
  }
  records_.clear();
  heardOn_.clear();
}

DeviceRecord* DeviceList::SelectedRecord() {
  const int row = window_.SelectedDeviceRow();
  if (row < 0 || static_cast<std::size_t>(row) >= records_.size()) return nullptr;
  return records_[static_cast<std::size_t>(row)].get();
}

std::optional<std::size_t> DeviceList::FindDeviceByMac(const MacAddress& mac) const {
  const auto found = std::find_if(records_.begin(), records_.end(),
                                  [&](const auto& record) { return record->mac == mac; });
  if (found == records_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - records_.begin());
}

}  // namespace veltrane
