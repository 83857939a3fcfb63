// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "inventory/list_outcome.h"
#include "protocol/local_interfaces.h"

namespace veltrane {

// The names of the interfaces a discovery asks on: each one a broadcast leaves on, or, where
// there is none, the loopback interfaces that are up (the routing table then sends the
// broadcast, and with no other link up that means loopback). Each name once, in list order,
// made plain as device text is.
std::vector<std::string> AskedInterfaceNames(const std::vector<LocalInterface>& interfaces);

// What the command line tells the user when a discovery heard no device, in two lines: who was
// asked for how long ("No device answered on eth0, wlan0 within 2 seconds.") and the usual
// causes, a firewall or the reverse-path filter that drops the replies.
std::string NoDeviceNotice(const std::vector<std::string>& interfaceNames,
                           std::chrono::milliseconds wait);
// The same for a discovery sent to one address (host byte order) instead of the broadcast:
// "No device answered at 192.168.7.255 within 2 seconds."
std::string NoDeviceNotice(std::uint32_t askedAddress, std::chrono::milliseconds wait);

// What to tell the user of the list a discovery that ended so left empty: after one that asked,
// the notice above naming the firewall alone as the cause, otherwise what went wrong ("The discovery failed: ...") and where to
// read on.
std::string DiscoveryEndNotice(ListOutcome outcome, const std::vector<std::string>& interfaceNames,
                               std::chrono::milliseconds wait);

}  // namespace veltrane
