// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "inventory/device_list.h"
#include "protocol/message_sink.h"
#include "protocol/socket_layer.h"

namespace veltrane {

// The IP addresses the devices hold while a plan's updates go out, so that each update is
// checked against what the devices answer then. Known from a discovery before the first
// update and again before any update once the last is older than kFreshFor, each ending once
// every device of the plan's listing answered; and from each update's confirmation. The cost
// of an update stays the same however many devices share the network.
class CurrentAddresses {
 public:
  static constexpr std::chrono::milliseconds kFreshFor{1000};

  // From the devices `listed`; `listening`: the longest a discovery waits for them. The
  // discoveries' failures go to `messages`.
  CurrentAddresses(SocketLayer& sockets, MessageSink& messages, const DeviceList& listed,
                   std::chrono::milliseconds listening);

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

  SocketLayer& sockets_;
  MessageSink& messages_;
  const std::chrono::milliseconds listening_;
  std::set<MacAddress> listed_;
  std::map<MacAddress, Held> held_;
  std::optional<MonotonicTime> discovered_;
};

}  // namespace veltrane
