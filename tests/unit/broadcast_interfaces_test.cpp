// SPDX-License-Identifier: MIT
#include "protocol/broadcast_interfaces.h"

#include <net/if.h>
#include <netinet/in.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

namespace veltrane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A getifaddrs(3) list built by hand.
class InterfaceList {
 public:
  // Links each entry behind the one before, so the order of calls is the order of the list. The
  // new last entry starts zeroed, and its null ifa_next ends the list. The name is not copied and
  // must outlive the list.
  InterfaceList& Add(const char* name, int family, unsigned flags) {
    auto& address = addresses_.emplace_back();
    address.ss_family = static_cast<sa_family_t>(family);
    auto& entry = entries_.emplace_back();
    entry.ifa_name = const_cast<char*>(name);
    entry.ifa_flags = flags;
    entry.ifa_addr = reinterpret_cast<sockaddr*>(&address);
    if (entries_.size() > 1) entries_[entries_.size() - 2].ifa_next = &entry;
    return *this;
  }
  const ifaddrs* head() const { return entries_.empty() ? nullptr : &entries_.front(); }

 private:
  // A deque keeps its elements in place when it grows at the end; a vector could move them and
  // leave ifa_addr and ifa_next dangling.
  std::deque<sockaddr_storage> addresses_;
  std::deque<ifaddrs> entries_;
};

constexpr unsigned kUpBroadcast = IFF_UP | IFF_BROADCAST;

TEST(BroadcastInterfaces, keepsEachUpBroadcastIpv4InterfaceOnceInOrder) {
  InterfaceList list;
  list.Add("lo", AF_INET, IFF_UP | IFF_LOOPBACK)
      .Add("wlan0", AF_INET, kUpBroadcast)
      .Add("eth0", AF_INET6, kUpBroadcast)
      .Add("eth0", AF_INET, kUpBroadcast)
      .Add("eth0", AF_INET, kUpBroadcast)  // a second address on the same interface
      .Add("eth1", AF_INET, IFF_BROADCAST)  // down
      .Add("tun0", AF_INET, IFF_UP | IFF_POINTOPOINT)
      .Add("eth2", AF_PACKET, kUpBroadcast);

  // List order, not alphabetical order, puts wlan0 first.
  EXPECT_THAT(BroadcastInterfaces(list.head()), ElementsAre("wlan0", "eth0"));
}

TEST(BroadcastInterfaces, loopbackOnlyYieldsNoneSoTheRoutingTableDecides) {
  InterfaceList list;
  // Up, IPv4 and broadcast, so only its being loopback can rule this entry out.
  list.Add("lo", AF_INET, IFF_UP | IFF_LOOPBACK | IFF_BROADCAST);

  EXPECT_THAT(BroadcastInterfaces(list.head()), IsEmpty());
  EXPECT_THAT(BroadcastInterfaces(nullptr), IsEmpty());
}

TEST(BroadcastInterfaces, entryWithoutAddressIsSkipped) {
  InterfaceList list;
  list.Add("eth0", AF_INET, kUpBroadcast);
  // Zeroed, so ifa_addr is null, as getifaddrs(3) permits. It stands at the head to show that the
  // walk continues past it to eth0.
  ifaddrs bare{};
  bare.ifa_name = const_cast<char*>("bare0");
  bare.ifa_flags = kUpBroadcast;
  bare.ifa_next = const_cast<ifaddrs*>(list.head());

  EXPECT_THAT(BroadcastInterfaces(&bare), ElementsAre("eth0"));
}

}  // namespace
}  // namespace veltrane
