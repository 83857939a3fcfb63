// SPDX-License-Identifier: MIT
#pragma once

// Whether this process sits in a private network: a network namespace that holds loopback
// alone, as scripts/isolated-net makes it, or besides loopback only the links a test built
// for itself and named in VELTRANE_OWN_LINKS (names separated by spaces). The simulator, the
// tests that open real sockets and the benchmarks check this before their first socket, so
// nothing of theirs ever reaches a real network.

#include <net/if.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

inline constexpr char kOwnLinksVariable[] = "VELTRANE_OWN_LINKS";

// True inside a private network; otherwise false, once it has said on standard error why
// `program` must not run here.
inline bool InPrivateNetwork(std::string_view program) {
  std::vector<std::string> accepted{"lo"};
  if (const char* ownLinks = std::getenv(kOwnLinksVariable)) {
    std::istringstream names(ownLinks);
    for (std::string name; names >> name;) accepted.push_back(name);
  }
  std::string foreign;
  struct if_nameindex* interfaces = ::if_nameindex();
  for (const struct if_nameindex* i = interfaces; i != nullptr && i->if_index != 0; ++i) {
    if (std::find(accepted.begin(), accepted.end(), i->if_name) != accepted.end()) continue;
    foreign += (foreign.empty() ? "" : ", ") + std::string(i->if_name);
  }
  if (interfaces != nullptr) ::if_freenameindex(interfaces);
  if (interfaces != nullptr && foreign.empty()) return true;
  const std::string why =
      interfaces == nullptr ? "cannot list this network namespace's interfaces"
                            : "this network namespace holds " + foreign + " besides loopback";
  std::fprintf(stderr,
               "%.*s: refusing to run: %s, so what runs here could reach a real network; run it "
               "through scripts/isolated-net\n",
               static_cast<int>(program.size()), program.data(), why.c_str());
  return false;
}

}  // namespace veltrane
