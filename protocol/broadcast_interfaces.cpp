// SPDX-License-Identifier: MIT
#include "protocol/broadcast_interfaces.h"

#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>

namespace veltrane {

// Walks the linked list and copies each name into the result, which therefore outlives the list; a
// null list gives an empty result.
std::vector<std::string> BroadcastInterfaces(const ifaddrs* interfaces) {
  std::vector<std::string> names;
  for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
    // getifaddrs may list an interface without an address, so the null test must precede the
    // family test.
    const bool usable = entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET &&
                        (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_BROADCAST) &&
                        !(entry->ifa_flags & IFF_LOOPBACK);
    // An interface with several IPv4 addresses is listed once per address.
    if (usable && std::find(names.begin(), names.end(), entry->ifa_name) == names.end()) {
      names.emplace_back(entry->ifa_name);
    }
  }
  return names;
}

}  // namespace veltrane
