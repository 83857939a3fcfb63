// SPDX-License-Identifier: MIT
#pragma once

#include <ifaddrs.h>

#include <string>
#include <vector>

namespace veltrane {

// The interfaces a broadcast must leave on to reach every segment the workstation is on:
// each IPv4 interface that is up, is not loopback and can broadcast, once, in list order.
// `interfaces` is a getifaddrs(3) list.
std::vector<std::string> BroadcastInterfaces(const ifaddrs* interfaces);

}  // namespace veltrane
