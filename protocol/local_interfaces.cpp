// SPDX-License-Identifier: MIT
#include "protocol/local_interfaces.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace veltrane {

namespace {

// Turns a getifaddrs list into records, one per IPv4 address, and narrows such records to the
// interfaces that carry broadcasts. Names and numbers are copied, so the records do not depend on
// the list afterwards. Ipv4Of gives 0 for a null or non-IPv4 address, which is how a missing
// netmask is recorded.
std::uint32_t Ipv4Of(const sockaddr* address) {
  if (address == nullptr || address->sa_family != AF_INET) return 0;
  sockaddr_in ipv4;
  // Copying avoids reading a generic sockaddr through a pointer of another type.
  std::memcpy(&ipv4, address, sizeof ipv4);
  return ntohl(ipv4.sin_addr.s_addr);
}

}  // namespace

std::vector<LocalInterface> LocalInterfaces(const ifaddrs* interfaces) {
  std::vector<LocalInterface> found;
  for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    found.push_back({.index = kNoInterface,
                     .name = entry->ifa_name,
                     .address = Ipv4Of(entry->ifa_addr),
                     .netmask = Ipv4Of(entry->ifa_netmask),
                     .up = (entry->ifa_flags & IFF_UP) != 0,
                     .loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0,
                     .broadcasts = (entry->ifa_flags & IFF_BROADCAST) != 0});
  }
  return found;
}

std::vector<LocalInterface> BroadcastInterfaces(const std::vector<LocalInterface>& interfaces) {
  std::vector<LocalInterface> carriers;
  for (const LocalInterface& interface : interfaces) {
    // Names are compared, not indexes: while indexes are still kNoInterface they are all equal,
    // and only one interface would be kept.
    const auto sameName = [&](const LocalInterface& kept) { return kept.name == interface.name; };
    if (interface.CarriesBroadcast() && std::none_of(carriers.begin(), carriers.end(), sameName)) {
      carriers.push_back(interface);
    }
  }
  return carriers;
}

}  // namespace veltrane
