// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "cli/session.h"
#include "protocol/socket_layer.h"

namespace veltrane::cli {

// The IP addresses the devices hold while a plan's updates go out, so that each update is
// checked against what the devices answer then. Known from a discovery before the first
// update and again before any update once the last is older than kFreshFor, each ending once
// every device of the plan's listing answered; and from each update's confirmation. The cost
// of an update stays the same however many devices share the network.
class CurrentAddresses {
 public:
  static constexpr std::chrono::milliseconds kFreshFor{1000};

  // `listening`: the longest a discovery waits for the listed devices.
  CurrentAddresses(Session& session, std::chrono::milliseconds listening);

  // Rediscovers the devices unless the last discovery is fresh.
  void Refresh();
  // "NAME (MAC)" of a device other than `mac` that holds `address`; nothing when none.
  std::optional<std::string> HolderOf(std::uint32_t address, const MacAddress& mac) const;
  // The device of `mac` holds `address` now (none: not known).
  void Moved(const MacAddress& mac, std::optional<std::uint32_t> address);

 private:
  struct Held {
    std::optional<std::uint32_t> address;
    std::string name;
  };

  Session& session_;
  const std::chrono::milliseconds listening_;
  std::set<MacAddress> listed_;
  std::map<MacAddress, Held> held_;
  std::optional<MonotonicTime> discovered_;
};

}  // namespace veltrane::cli
