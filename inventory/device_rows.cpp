// SPDX-License-Identifier: MIT
#include "inventory/device_rows.h"

#include <algorithm>
#include <span>
#include <utility>

#include "inventory/display_text.h"
#include "inventory/mac_text.h"
#include "inventory/web_address.h"

namespace veltrane {

namespace {

DeviceRow RowOf(const DeviceRecord& record, std::span<const InterfaceIndex> heardOn,
                const InterfaceNames& names) {
  std::vector<std::string> interfaces;
  for (const InterfaceIndex interface : heardOn) interfaces.push_back(names.NameOf(interface));
  return RowOf(record, std::move(interfaces));
}

DeviceRow RowAt(const DeviceList& devices, std::size_t index, const InterfaceNames& names) {
  return RowOf(devices[index], devices.HeardOn(index), names);
}

// In the order of kDetailColumns; the IP status is the window's text for the protocol, none
// for a value it has no text for.
DetailTexts DetailTextsOf(const DeviceRecord& record) {
  return {
      DisplayText(record.firmwareVersion),
      DisplayText(record.description),
      record.protocol < kProtocols.size() ? kProtocols[record.protocol].ipStatus : "",
      ProtocolText(record.protocol),
      DisplayText(record.subnetMask),
      DisplayText(record.gateway),
      DisplayText(record.primaryDns),
      DisplayText(record.secondaryDns),
      DisplayText(record.deviceTag),
      std::to_string(record.systemFlag),
      DisplayText(record.deviceDate),
      DisplayText(record.deviceTime),
      std::to_string(record.timeZoneIndex),
  };
}

}  // namespace

InterfaceNames::InterfaceNames(const std::vector<LocalInterface>& interfaces) {
  for (const LocalInterface& interface : interfaces) {
    names_.emplace_back(interface.index, DisplayText(interface.name, TextEnd::AtZero));
  }
}

std::string InterfaceNames::NameOf(InterfaceIndex interface) const {
  const auto found =
      std::find_if(names_.begin(), names_.end(), [&](const auto& named) { return named.first == interface; });
  // An interface gone since the reply came in is still worth telling apart from none.
  return found != names_.end() ? found->second : "#" + std::to_string(interface.value);
}

DeviceRow RowOf(const DeviceRecord& record, std::vector<std::string> interfaces) {
  DeviceRow row;
  row.name = DisplayText(record.name);
  row.ip = DisplayText(record.ipAddress);
  row.mac = MacText(record.mac);
  row.webUrl = WebPageAddress(record).value_or("");
  row.interfaces = std::move(interfaces);
  return row;
}

std::vector<DeviceRow> DeviceRows(const DeviceList& devices,
                                  const std::vector<LocalInterface>& interfaces) {
  const InterfaceNames names(interfaces);
  std::vector<DeviceRow> rows;
  rows.reserve(devices.size());
  for (std::size_t i = 0; i < devices.size(); ++i) rows.push_back(RowAt(devices, i, names));
  return rows;
}

DeviceRow DeviceRowAt(const DeviceList& devices, std::size_t index,
                      const std::vector<LocalInterface>& interfaces) {
  // The name table is built for this one row alone; for many rows DeviceRows and RowsOf build it
  // once and share it.
  return RowAt(devices, index, InterfaceNames(interfaces));
}

DeviceRow DetailedRow(const DeviceList& devices, std::size_t index, const DeviceRecord& queried,
                      const std::vector<LocalInterface>& interfaces) {
  DeviceRow row = RowOf(queried, devices.HeardOn(index), InterfaceNames(interfaces));
  row.details = DetailTextsOf(queried);
  return row;
}

RowSource RowsOf(const DeviceList& devices, const std::vector<LocalInterface>& interfaces) {
  RowSource source;
  source.count = devices.size();
  source.rowAt = [&devices, names = InterfaceNames(interfaces)](std::size_t i) { return RowAt(devices, i, names); };
  return source;
}

RowSource RowsOf(const std::vector<DeviceRow>& rows) {
  RowSource source;
  source.count = rows.size();
  source.rowAt = [&rows](std::size_t i) { return rows[i]; };
  return source;
}

std::string JoinedInterfaces(const std::vector<std::string>& names) {
  std::string joined;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) joined += ", ";
    joined += names[i];
  }
  return joined;
}

std::string JoinedInterfaces(const DeviceRow& row) { return JoinedInterfaces(row.interfaces); }

}  // namespace veltrane
