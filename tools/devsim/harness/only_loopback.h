// SPDX-License-Identifier: MIT
#pragma once

#include <net/if.h>

#include <string_view>

namespace veltrane::e2e {

// True inside scripts/isolated-net, whose namespace holds loopback alone. Every test that
// opens real sockets checks this before it starts anything.
inline bool OnlyLoopback() {
  struct if_nameindex* interfaces = ::if_nameindex();
  bool onlyLoopback = interfaces != nullptr;
  for (const struct if_nameindex* i = interfaces; onlyLoopback && i->if_index != 0; ++i) {
    onlyLoopback = std::string_view(i->if_name) == "lo";
  }
  if (interfaces != nullptr) ::if_freenameindex(interfaces);
  return onlyLoopback;
}

}  // namespace veltrane::e2e
