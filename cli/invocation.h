// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "inventory/discovery.h"
#include "inventory/settings_fields.h"
#include "protocol/datagram.h"

namespace veltrane::cli {

enum class Command { List, Show, Set, Web };
// Text: the lines a reader follows, for the commands whose output is no table.
enum class OutputFormat { Table, Csv, Json, OpenMetrics, Text };

// The device a command is about, as given: a MAC address, or else a name as listed.
struct DeviceKey {
  std::string text;
  std::optional<MacAddress> mac;
};

// What `set` puts over the device's current settings. Addresses are indexed by
// AddressField; nothing for one left as the device has it.
struct SettingsRequest {
  int protocol = 0;  // 0 static, kDhcpProtocol
  std::array<std::optional<std::string>, kAddressFields.size()> addresses;
  bool dryRun = false;
  bool force = false;
};

// One run of a command, every value checked.
struct Invocation {
  Command command = Command::List;
  OutputFormat format = OutputFormat::Table;
  std::chrono::milliseconds listening = kDiscoveryListening;
  std::optional<std::size_t> expect;
  std::optional<std::uint32_t> target;  // host byte order
  DeviceKey device;
  SettingsRequest settings;
  bool open = false;
};

}  // namespace veltrane::cli
