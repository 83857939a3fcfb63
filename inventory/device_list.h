// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "inventory/device_record.h"
#include "inventory/list_outcome.h"
#include "inventory/window_ops.h"
#include "protocol/socket_layer.h"

namespace veltrane {

// The found devices, in order of arrival, index for index parallel to the rows of the
// window's device list. The list owns its records. Without a window it is the records alone,
// as the command line keeps them: no rows, and no row is ever selected.
class DeviceList {
 public:
  DeviceList() = default;
  explicit DeviceList(WindowOps& window);

  // Appends the record, heard on `interfaceIndex` from the address `repliedFrom` (host byte
  // order, 0 where not known), and a row showing its name as it is now, then repaints at once.
  void AddDevice(std::unique_ptr<DeviceRecord> record, InterfaceIndex interfaceIndex = kNoInterface,
                 std::uint32_t repliedFrom = 0);
  // Notes that the device at `index` was heard on one more interface.
  void NoteHeardOn(std::size_t index, InterfaceIndex interfaceIndex);
  // Removes every record and the window's every row (always row 0, once per record).
  void ClearDevices();

  // The index of the selected row, or nothing when no row is selected.
  std::optional<std::size_t> SelectedIndex() const;
  // The record of the selected row, or nullptr when no row is selected.
  DeviceRecord* SelectedRecord();
  // The interface to ask the selected device on, the first it was heard on; kNoInterface
  // when no row is selected or none is known.
  InterfaceIndex SelectedInterface() const;
  // The lowest index whose record has this MAC address.
  std::optional<std::size_t> FindDeviceByMac(const MacAddress& mac) const;

  std::size_t size() const { return records_.size(); }
  const DeviceRecord& operator[](std::size_t index) const { return *records_[index]; }
  // The interfaces the device at `index` was heard on, first one first.
  std::span<const InterfaceIndex> HeardOn(std::size_t index) const;
  // The interface to ask the device at `index` on, the first it was heard on; kNoInterface
  // when none is known.
  InterfaceIndex FirstHeardOn(std::size_t index) const;

  // How the discovery that made the list ended: an empty list after one that failed says
  // nothing of the devices. Listed before the first.
  ListOutcome Discovered() const { return discovered_; }
  void NoteDiscovered(ListOutcome outcome) { discovered_ = outcome; }

  // The address the device's reply came from, its own whatever its record says; 0 where not
  // known.
  std::uint32_t RepliedFrom(std::size_t index) const { return repliedFrom_[index]; }

 private:
  WindowOps* window_ = nullptr;
  std::vector<std::unique_ptr<DeviceRecord>> records_;
  // Where each device was heard is the tool's knowledge, not the device's: kept beside the
  // records, index for index. Most devices are heard on one interface, kept here without an
  // allocation of its own (kNoInterface where none is known); only a device heard on several
  // has a list of them apart, first one first.
  std::vector<InterfaceIndex> firstHeardOn_;
  std::unordered_map<std::size_t, std::vector<InterfaceIndex>> heardOnSeveral_;
  ListOutcome discovered_ = ListOutcome::Listed;
  std::vector<std::uint32_t> repliedFrom_;
};

}  // namespace veltrane
