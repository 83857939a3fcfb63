// SPDX-License-Identifier: MIT
#include "held_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>

namespace devsim {

namespace {

std::uint32_t HostOrder(const sockaddr* address) {
  return ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}

}  // namespace

HeldAddresses::HeldAddresses() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return;  // none held: every answer comes from the port's own
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    const bool loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0 && entry->ifa_netmask != nullptr;
    const std::uint32_t mask = loopback ? HostOrder(entry->ifa_netmask) : 0xFFFFFFFFu;
    ranges_.push_back({HostOrder(entry->ifa_addr) & mask, mask});
  }
  ::freeifaddrs(list);
}

bool HeldAddresses::Holds(in_addr address) const {
  const std::uint32_t host = ntohl(address.s_addr);
  return std::any_of(ranges_.begin(), ranges_.end(),
                     [&](const Range& range) { return (host & range.mask) == range.address; });
}

}  // namespace devsim
