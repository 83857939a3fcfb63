// SPDX-License-Identifier: MIT
#include "inventory/device_list.h"

#include <algorithm>

#include "inventory/display_text.h"

namespace veltrane {

// Keeps the window's rows, the records and each device's interfaces in step, so that one index
// serves all three. Adding appends to each of them and clearing empties them all, which is why a
// selected row number can be used directly as an index. Lookups give back an index or a borrowed
// pointer, and the list keeps the ownership.
DeviceList::DeviceList(WindowOps& window) : window_(window) {}

void DeviceList::AddDevice(std::unique_ptr<DeviceRecord> record, InterfaceIndex interfaceIndex) {
  // The name has to be read before the next line moves the record away.
  window_.AppendDeviceRow(DisplayText(record->name));
  records_.push_back(std::move(record));
  heardOn_.emplace_back();
  // The empty entry just added must be there first, as NoteHeardOn indexes heardOn_ unchecked.
  NoteHeardOn(records_.size() - 1, interfaceIndex);
  window_.RepaintNow();
}

void DeviceList::NoteHeardOn(std::size_t index, InterfaceIndex interfaceIndex) {
  std::vector<InterfaceIndex>& heard = heardOn_[index];
  const bool known = std::find(heard.begin(), heard.end(), interfaceIndex) != heard.end();
  // Appending at the end keeps the first interface in front, where SelectedInterface takes it.
  if (interfaceIndex != kNoInterface && !known) heard.push_back(interfaceIndex);
}

void DeviceList::ClearDevices() {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    window_.DeleteDeviceRow(0);
    records_[i].reset();
  }
  records_.clear();
  heardOn_.clear();
}

std::optional<std::size_t> DeviceList::SelectedIndex() const {
  const int row = window_.SelectedDeviceRow();
  if (row < 0 || static_cast<std::size_t>(row) >= records_.size()) return std::nullopt;
  return static_cast<std::size_t>(row);
}

DeviceRecord* DeviceList::SelectedRecord() {
  const auto index = SelectedIndex();
  return index ? records_[*index].get() : nullptr;
}

InterfaceIndex DeviceList::SelectedInterface() const {
  const auto index = SelectedIndex();
  return index && !heardOn_[*index].empty() ? heardOn_[*index].front() : kNoInterface;
}

std::optional<std::size_t> DeviceList::FindDeviceByMac(const MacAddress& mac) const {
  const auto found = std::find_if(records_.begin(), records_.end(),
                                  [&](const auto& record) { return record->mac == mac; });
  if (found == records_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - records_.begin());
}

}  // namespace veltrane
