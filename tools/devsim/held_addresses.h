// SPDX-License-Identifier: MIT
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <vector>

namespace devsim {

// The IPv4 addresses this host may send from, as its local routes hold them: each
// interface's own address, and the whole prefix of an address on a loopback interface
// (127.0.0.1/8 makes every 127.x.x.x address one of ours). Read once, when made, so that an
// answer costs no system call to find out.
class HeldAddresses {
 public:
  HeldAddresses();

  bool Holds(in_addr address) const;

 private:
  struct Range {
    std::uint32_t address;  // host byte order, as the mask
    std::uint32_t mask;
  };
  std::vector<Range> ranges_;
};

}  // namespace devsim
