// SPDX-License-Identifier: MIT
#include "protocol/local_interfaces.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <deque>

namespace veltrane {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::IsEmpty;

// A getifaddrs(3) list built by hand.
class InterfaceList {
 public:
  // Returns the list itself so that entries can be chained in the order LocalInterfaces will meet
  // them.
  InterfaceList& Add(const char* name, int family, unsigned flags, const char* address = "0.0.0.0",
                     const char* netmask = "0.0.0.0") {
    // emplace_back value-initialises the entry, so its ifa_next is null and it ends the list until
    // another one is added.
    auto& entry = entries_.emplace_back();
    // The pointer is stored, not the text, so the name has to outlive the list; the tests pass
    // literals.
    entry.ifa_name = const_cast<char*>(name);
    entry.ifa_flags = flags;
    entry.ifa_addr = Address(family, address);
    entry.ifa_netmask = Address(family, netmask);
    // Links the former last entry to the new one. The first entry has no predecessor, hence the
    // size check before the subtraction.
    if (entries_.size() > 1) entries_[entries_.size() - 2].ifa_next = &entry;
    return *this;
  }
  // An empty list is a null pointer, the form in which LocalInterfaces has to accept it.
  const ifaddrs* head() const { return entries_.empty() ? nullptr : &entries_.front(); }

 private:
  // For families other than AF_INET the family is all that gets set and the text is ignored; the
  // rest of the storage stays zero.
  sockaddr* Address(int family, const char* text) {
    auto& storage = addresses_.emplace_back();
    storage.ss_family = static_cast<sa_family_t>(family);
    if (family == AF_INET) {
      sockaddr_in ipv4{};
      ipv4.sin_family = AF_INET;
      ::inet_pton(AF_INET, text, &ipv4.sin_addr);
      // Copied as bytes rather than written through a cast pointer. inet_pton leaves the address
      // in network byte order, as the system does, so the conversion to host order is left to the
      // code under test.
      std::memcpy(&storage, &ipv4, sizeof ipv4);
    }
    return reinterpret_cast<sockaddr*>(&storage);
  }

  // Deques, because adding at the end leaves existing elements in place; a vector would move them
  // and break the ifa_addr, ifa_netmask and ifa_next pointers. For the same reason a copy of this
  // class would still point into the original.
  std::deque<sockaddr_storage> addresses_;
  std::deque<ifaddrs> entries_;
};

constexpr unsigned kUpBroadcast = IFF_UP | IFF_BROADCAST;

auto Named(const char* name) { return Field(&LocalInterface::name, name); }

TEST(LocalInterfaces, eachIpv4AddressWithItsMaskAndFlags) {
  InterfaceList list;
  list.Add("lo", AF_INET, IFF_UP | IFF_LOOPBACK, "127.0.0.1", "255.0.0.0")
      .Add("eth0", AF_INET6, kUpBroadcast)
      .Add("eth0", AF_INET, kUpBroadcast, "192.168.1.5", "255.255.255.0")
      .Add("eth2", AF_PACKET, kUpBroadcast);

  const auto interfaces = LocalInterfaces(list.head());
  // The IPv6 and packet entries drop out, though one shares the name eth0 with an IPv4 entry. The
  // assertion is fatal because the lines below index the result.
  ASSERT_EQ(interfaces.size(), 2u);
  EXPECT_EQ(interfaces[0].name, "lo");
  EXPECT_EQ(interfaces[0].address, 0x7F000001u);
  EXPECT_EQ(interfaces[0].netmask, 0xFF000000u);
  EXPECT_TRUE(interfaces[0].loopback);
  EXPECT_FALSE(interfaces[0].CarriesBroadcast());
  EXPECT_EQ(interfaces[1].name, "eth0");
  EXPECT_EQ(interfaces[1].address, 0xC0A80105u);
  EXPECT_EQ(interfaces[1].netmask, 0xFFFFFF00u);
  EXPECT_TRUE(interfaces[1].CarriesBroadcast());
}

// The order is that of first appearance, so wlan0 stays ahead of eth0. The IPv6 entry of eth0
// comes before its IPv4 ones and must not use up the name.
TEST(BroadcastInterfaces, keepsEachUpBroadcastIpv4InterfaceOnceInOrder) {
  InterfaceList list;
  list.Add("lo", AF_INET, IFF_UP | IFF_LOOPBACK)
      .Add("wlan0", AF_INET, kUpBroadcast, "10.0.0.7")
      .Add("eth0", AF_INET6, kUpBroadcast)
      .Add("eth0", AF_INET, kUpBroadcast, "192.168.1.5")
      .Add("eth0", AF_INET, kUpBroadcast, "192.168.2.5")  // a second address on the same interface
      .Add("eth1", AF_INET, IFF_BROADCAST)  // down
      .Add("tun0", AF_INET, IFF_UP | IFF_POINTOPOINT)
      .Add("eth2", AF_PACKET, kUpBroadcast);

  const auto carriers = BroadcastInterfaces(LocalInterfaces(list.head()));
  EXPECT_THAT(carriers, ElementsAre(Named("wlan0"), Named("eth0")));
  EXPECT_EQ(carriers[1].address, 0xC0A80105u);  // the first address stands for the interface
}

TEST(BroadcastInterfaces, loopbackOnlyYieldsNoneSoTheRoutingTableDecides) {
  InterfaceList list;
  // Broadcast is set here on purpose: the loopback flag alone has to keep the interface out.
  list.Add("lo", AF_INET, IFF_UP | IFF_LOOPBACK | IFF_BROADCAST);

  EXPECT_THAT(BroadcastInterfaces(LocalInterfaces(list.head())), IsEmpty());
  EXPECT_THAT(LocalInterfaces(nullptr), IsEmpty());
}

TEST(LocalInterfaces, entryWithoutAddressIsSkipped) {
  InterfaceList list;
  list.Add("eth0", AF_INET, kUpBroadcast);
  // Value-initialised, so ifa_addr is null, which getifaddrs allows for an interface without an
  // address. The flags are those of a usable interface, leaving the missing address as the one
  // reason to skip it.
  ifaddrs bare{};
  bare.ifa_name = const_cast<char*>("bare0");
  bare.ifa_flags = kUpBroadcast;
  // Put in front of the list, so the walk has to go on past the skipped entry to reach eth0.
  bare.ifa_next = const_cast<ifaddrs*>(list.head());

  EXPECT_THAT(LocalInterfaces(&bare), ElementsAre(Named("eth0")));
}

}  // namespace
}  // namespace veltrane
