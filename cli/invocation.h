// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "inventory/address_range.h"
#include "inventory/discovery.h"
#include "inventory/plan_making.h"
#include "inventory/settings_request.h"
#include "protocol/datagram.h"

namespace veltrane::cli {

enum class Command { List, Show, Set, Web, Plan, Apply, Watch, Provision };
// Text: the lines a reader follows, for the commands whose output is no table.
enum class OutputFormat { Table, Csv, Json, Jsonl, OpenMetrics, Text };

// The device a command is about, as given: a MAC address, or else a name as listed.
struct DeviceKey {
  std::string text;
  std::optional<MacAddress> mac;
};

// What `plan` writes: the devices (none: every device found) and what it gives them, the
// devices named keeping their order unless another is asked for.
struct PlanRequest : PlanGrant {
  std::vector<DeviceKey> devices;
};

// The plan `apply` reads; its --dry-run and --force are the settings request's.
struct ApplyRequest {
  std::string path;
  bool keepGoing = false;
};

// What `provision` works from and keeps; its --dry-run is the settings request's.
struct ProvisionRequest {
  std::string path;  // the plan
  std::optional<AddressRange> pool;
  std::optional<std::uint32_t> factoryAddress;  // host byte order
  std::string stateDir;  // empty: no state kept
  std::string auditLog;  // empty: in the state folder, where there is one
  std::string metrics;   // empty: none written
};

inline constexpr std::chrono::seconds kDefaultInterval{15};

// One run of a command, every value checked.
struct Invocation {
  Command command = Command::List;
  OutputFormat format = OutputFormat::Table;
  std::chrono::milliseconds listening = kDiscoveryListening;
  std::optional<std::size_t> expect;
  std::optional<std::uint32_t> target;  // host byte order
  std::vector<std::string> interfaces;  // the only ones sent on and heard; none: every one
  DeviceKey device;
  SettingsRequest settings;
  PlanRequest plan;
  ApplyRequest apply;
  ProvisionRequest provision;
  bool open = false;
  bool details = false;  // list: every device's details query too
  bool checkWeb = false;
  // watch: from one discovery's start to the next, and the rounds unheard that make a
  // device gone.
  std::chrono::milliseconds interval = kDefaultInterval;
  std::size_t goneAfter = 3;
};

}  // namespace veltrane::cli
