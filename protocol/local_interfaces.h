// SPDX-License-Identifier: MIT
#pragma once

#include <ifaddrs.h>

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/interface_index.h"

namespace veltrane {

// One IPv4 address of one of the workstation's network interfaces.
struct LocalInterface {
  InterfaceIndex index;  // kNoInterface when unknown
  std::string name;
  std::uint32_t address = 0;  // host byte order
  std::uint32_t netmask = 0;  // host byte order
  bool up = false;
  bool loopback = false;
  bool broadcasts = false;  // can send broadcasts

  // A broadcast must leave on this interface to reach the segment behind it.
  bool CarriesBroadcast() const { return up && broadcasts && !loopback; }
};

// Every IPv4 address of a getifaddrs(3) list, in list order, an interface with several
// addresses once per address. Indexes are left kNoInterface for the caller to fill in.
std::vector<LocalInterface> LocalInterfaces(const ifaddrs* interfaces);

// The interfaces a broadcast must leave on to reach every segment the workstation is on:
// each one that carries broadcasts, once (its first address), in list order.
std::vector<LocalInterface> BroadcastInterfaces(const std::vector<LocalInterface>& interfaces);

}  // namespace veltrane
