// SPDX-License-Identifier: MIT
// The settings check: each rule with its edges, what DHCP and the device's own texts are
// spared, and a sample device of the simulator edited cleanly in the private network.
#include "inventory/settings_check.h"

#include <algorithm>
#include <cctype>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace veltrane {
namespace {

using Findings = std::vector<std::string>;

// Runs CheckSettings over a table of proposed settings and compares the whole list of findings, so
// a missing, extra, reworded or misplaced sentence fails. A row holds the five address texts, the
// protocol, which texts the user typed, and the surroundings: the workstation's interfaces, the
// addresses of other devices and whether the device answered over loopback. With() derives texts
// from a sound device or one away from the workstation, so that a finding can be traced to the
// changed field. The parameterized test turns each row into ProposedSettings and
// SettingsSurroundings and makes one call.
LocalInterface Interface(const char* name, std::uint32_t address, std::uint32_t netmask,
                         bool loopback = false) {
  // The interface is up, and broadcasts unless it is loopback; a case that needs one that is down
  // clears the flag afterwards. The designated names must keep the order in which LocalInterface
  // declares its members, or this does not compile.
  return {.index = kNoInterface, .name = name, .address = address, .netmask = netmask, .up = true,
          .loopback = loopback, .broadcasts = !loopback};
}

const LocalInterface kLoopback = Interface("lo", 0x7F000001, 0xFF000000, true);
const LocalInterface kOfficeLan = Interface("eth0", 0xC0A80105, 0xFFFFFF00);  // 192.168.1.5/24
// The workstation on the office LAN: 192.168.1.0/24 beside loopback.
const std::vector<LocalInterface> kOffice{kLoopback, kOfficeLan};
// The private network the tests and the simulator run in: loopback alone.
const std::vector<LocalInterface> kPrivateNetwork{kLoopback};

struct CheckCase {
  const char* name;
  // IP address, subnet mask, default gateway, primary and secondary DNS server.
  std::array<const char*, 5> fields;
  Findings expected;
  std::uint8_t protocol = 0;
  bool edited = true;  // false: every field as the device reported it
  std::vector<LocalInterface> interfaces = kOffice;
  std::vector<std::string> otherDeviceIps = {"192.168.1.21", "", "not an address"};
  bool answeredOverLoopback = false;
  // With `edited` false: the fields the user typed over the device's own texts.
  std::vector<AddressField> typed = {};
  std::size_t othersOfMac = 0;  // other listed devices answering with the device's MAC
};

// GoogleTest finds this through the namespace of CheckCase, so it must stay beside the type.
// Without it a failing case would be shown as raw bytes instead of by name.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

// A device of the office LAN at 192.168.1.20/24, its gateway at .1.
constexpr std::array<const char*, 5> kSound{"192.168.1.20", "255.255.255.0", "192.168.1.1",
                                            "192.168.1.1", "8.8.8.8"};

std::array<const char*, 5> With(AddressField field, const char* text,
                                std::array<const char*, 5> fields = kSound) {
  // The enumerator's value is the index, so AddressField must keep the order of CheckCase::fields:
  // IpAddress at 0, SubnetMask, Gateway, PrimaryDns, then SecondaryDns at 4.
  fields[static_cast<std::size_t>(field)] = text;
  return fields;
}

// Begins with a space because Outside() puts the address directly before it.
const char* const kOutsideTheWorkstation =
    " is outside every network of this workstation: the device will still be found, but its"
    " web page will not open from here.";

std::string Outside(const std::string& ip) { return "The IP address " + ip + kOutsideTheWorkstation; }

// A device outside the workstation's networks, as it reported itself.
constexpr std::array<const char*, 5> kAway{"10.9.0.5", "255.255.255.0", "10.9.0.1", "10.9.0.1", ""};

const CheckCase kCases[] = {
    // Sound settings.
    {"sound", kSound, {}},
    {"empty gateway and name servers", {"192.168.1.20", "255.255.255.0", "", "", ""}, {}},
    {"first and last host of the subnet", With(AddressField::Gateway, "192.168.1.254",
                                                With(AddressField::IpAddress, "192.168.1.1")),
     {}},
    {"a /31 has no network or broadcast address",
     {"192.168.1.4", "255.255.255.254", "192.168.1.5", "", ""}, {}},
    {"a /32 is its own subnet", {"192.168.1.6", "255.255.255.255", "", "", ""}, {}},
    {"a sample device in the private network",
     {"127.0.0.21", "255.0.0.0", "127.0.0.1", "127.0.0.1", "127.0.0.2"},
     {},
     0,
     true,
     kPrivateNetwork,
     {"127.0.0.57", "127.0.0.30", "127.0.0.31", "127.0.0.8"},
     true},

    // The form of what the user entered.
    {"an emptied IP address", With(AddressField::IpAddress, ""), {"The IP address is empty."}},
    {"an emptied subnet mask", With(AddressField::SubnetMask, ""), {"The subnet mask is empty."}},
    {"a device reported blank switched to static", {"", "", "", "", ""},
     {"The IP address is empty.", "The subnet mask is empty."}, 0, false},
    {"a device reported a blank mask", With(AddressField::SubnetMask, ""),
     {"The subnet mask is empty."}, 0, false},
    {"a blank part", With(AddressField::Gateway, "192.168..1"),
     {"The default gateway \"192.168..1\" is incomplete."}},
    {"blank last parts", With(AddressField::PrimaryDns, "10.1.."),
     {"The primary DNS server \"10.1..\" is incomplete."}},
    {"fewer than four parts", With(AddressField::SecondaryDns, "10.1"),
     {"The secondary DNS server \"10.1\" is incomplete."}},
    {"not an address", With(AddressField::IpAddress, "192.168.1.x"),
     {"The IP address \"192.168.1.x\" is not an IPv4 address (four numbers from 0 to 255, such "
      "as 192.168.1.20)."}},
    // What the user entered is quoted as device text is shown: U+FFFD for an escape and a line feed.
    {"an entry with an escape sequence", With(AddressField::IpAddress, "\x1b[2J10.0.0.1"),
     {"The IP address \"\xEF\xBF\xBD[2J10.0.0.1\" is not an IPv4 address (four numbers from 0 to 255, "
      "such as 192.168.1.20)."}},
    {"an entry with a line feed", With(AddressField::Gateway, "10.1.\n"),
     {"The default gateway \"10.1.\xEF\xBF\xBD\" is not an IPv4 address (four numbers from 0 to 255, "
      "such as 192.168.1.20)."}},
    {"a part over 255", With(AddressField::SubnetMask, "255.255.256.0"),
     {"The subnet mask \"255.255.256.0\" is not an IPv4 address (four numbers from 0 to 255, "
      "such as 192.168.1.20)."}},

    // The mask.
    {"mask 0.0.0.0", With(AddressField::SubnetMask, "0.0.0.0"),
     {"The subnet mask 0.0.0.0 makes every address part of the device's own network."}},
    {"a gap in the mask", With(AddressField::SubnetMask, "255.0.255.0"),
     {"The subnet mask 255.0.255.0 is not a valid mask: its ones must all come before its zeros "
      "(as in 255.255.255.0)."}},
    {"ones after the zeros", With(AddressField::SubnetMask, "255.255.255.1"),
     {"The subnet mask 255.255.255.1 is not a valid mask: its ones must all come before its "
      "zeros (as in 255.255.255.0)."}},

    // The IP address itself.
    {"IP 0.0.0.0", With(AddressField::IpAddress, "0.0.0.0"),
     {"The IP address 0.0.0.0 is not an address a device can have."}},
    {"IP 255.255.255.255", With(AddressField::IpAddress, "255.255.255.255"),
     {"The IP address 255.255.255.255 is the broadcast address, not an address a device can "
      "have."}},
    {"first multicast address", With(AddressField::IpAddress, "224.0.0.0"),
     {"The IP address 224.0.0.0 is a multicast address, not an address a device can have."}},
    {"last multicast address", With(AddressField::IpAddress, "239.255.255.255"),
     {"The IP address 239.255.255.255 is a multicast address, not an address a device can "
      "have."}},
    {"just below multicast", {"223.255.255.1", "255.255.255.0", "", "", ""},
     {Outside("223.255.255.1")}},
    {"the subnet's network address", With(AddressField::IpAddress, "192.168.1.0"),
     {"The IP address 192.168.1.0 is the network address of its own subnet (mask "
      "255.255.255.0)."}},
    {"the subnet's broadcast address", With(AddressField::IpAddress, "192.168.1.255"),
     {"The IP address 192.168.1.255 is the broadcast address of its own subnet (mask "
      "255.255.255.0)."}},
    {"network address of a /30", {"192.168.1.8", "255.255.255.252", "", "", ""},
     {"The IP address 192.168.1.8 is the network address of its own subnet (mask "
      "255.255.255.252)."}},
    {"a loopback address", {"127.0.0.5", "255.0.0.0", "", "", ""},
     {"The IP address 127.0.0.5 is a loopback address: the device could be reached only from "
      "itself."}},
    {"loopback for a device that answered over loopback", {"127.0.0.5", "255.0.0.0", "", "", ""},
     {}, 0, true, kOffice, {}, true},
    {"another device's address", With(AddressField::IpAddress, "192.168.1.21"),
     {"The IP address 192.168.1.21 is already the address of another listed device."}},
    {"another device's address written with leading zeros",
     With(AddressField::IpAddress, "192.168.1.22"),
     {"The IP address 192.168.1.22 is already the address of another listed device."}, 0, true,
     kOffice, {"192.168.001.022"}},
    {"another simulated device's address with leading zeros",
     {"127.0.0.13", "255.0.0.0", "127.0.0.1", "", ""},
     {"The IP address 127.0.0.13 is already the address of another listed device."}, 0, true,
     kPrivateNetwork, {"127.000.000.013"}, true},
    {"the device's own address with leading zeros", {"192.168.001.020", "255.255.255.0", "10.0.0.1", "", ""},
     {"The default gateway 10.0.0.1 is outside the subnet of the IP address (192.168.1.20 with "
      "mask 255.255.255.0): the device could not reach it."},
     0, false},
    {"the workstation's own address", With(AddressField::IpAddress, "192.168.1.5"),
     {"The IP address 192.168.1.5 is already an address of this workstation."}},
    {"the address of a workstation's interface that is down",
     {"10.9.0.7", "255.255.255.0", "", "", ""},
     {"The IP address 10.9.0.7 is already an address of this workstation.", Outside("10.9.0.7")},
     0, true, [] {
       LocalInterface down = Interface("eth1", 0x0A090007, 0xFFFFFF00);
       down.up = false;
       // The lambda is called where it stands, so the row receives the vector itself; this lets
       // one row alter an interface without another named constant.
       return std::vector<LocalInterface>{kLoopback, kOfficeLan, down};
     }()},
    {"the workstation's loopback address",
     {"127.0.0.1", "255.0.0.0", "", "", ""},
     {"The IP address 127.0.0.1 is already an address of this workstation."}, 0, true,
     kPrivateNetwork, {}, true},
    {"another device's address as that device padded it",
     With(AddressField::IpAddress, "192.168.1.22"),
     {"The IP address 192.168.1.22 is already the address of another listed device."}, 0, true,
     kOffice, {"192.168.1.22  "}},
    {"outside the workstation's networks", {"10.9.0.5", "255.255.255.0", "10.9.0.1", "", ""},
     {Outside("10.9.0.5")}},
    {"inside a wider mask on the workstation", {"10.9.0.5", "255.255.255.0", "10.9.0.1", "", ""},
     {}, 0, true, {kLoopback, Interface("eth1", 0x0A000001, 0xFF000000)}},
    {"an interface that is down reaches nothing", {"10.9.0.5", "255.255.255.0", "", "", ""},
     {Outside("10.9.0.5")}, 0, true, [] {
       LocalInterface down = Interface("eth1", 0x0A090001, 0xFFFFFF00);
       // This flag alone decides the case: with the interface up the device would be inside its
       // network and the outside sentence would not be due.
       down.up = false;
       return std::vector<LocalInterface>{kLoopback, kOfficeLan, down};
     }()},
    {"no interfaces known", {"10.9.0.5", "255.255.255.0", "", "", ""}, {}, 0, true, {}},
    {"a device already outside whose name server changes",
     With(AddressField::PrimaryDns, "1.1.1.1", kAway), {}, 0, false, kOffice, {}, false,
     {AddressField::PrimaryDns}},
    {"a device already outside whose gateway changes",
     With(AddressField::Gateway, "10.9.0.254", kAway), {}, 0, false, kOffice, {}, false,
     {AddressField::Gateway}},
    {"a device already outside switched to static", kAway, {}, 0, false},
    {"a device already outside given a new address",
     With(AddressField::IpAddress, "10.9.0.6", kAway), {Outside("10.9.0.6")}, 0, false, kOffice,
     {}, false, {AddressField::IpAddress}},
    {"a device already outside given a new mask",
     With(AddressField::SubnetMask, "255.255.0.0", kAway), {Outside("10.9.0.5")}, 0, false,
     kOffice, {}, false, {AddressField::SubnetMask}},

    // The gateway.
    {"gateway in another subnet", With(AddressField::Gateway, "192.168.2.1"),
     {"The default gateway 192.168.2.1 is outside the subnet of the IP address (192.168.1.20 "
      "with mask 255.255.255.0): the device could not reach it."}},
    {"gateway judged by a narrower mask",
     With(AddressField::SubnetMask, "255.255.255.128", With(AddressField::Gateway, "192.168.1.129")),
     {"The default gateway 192.168.1.129 is outside the subnet of the IP address (192.168.1.20 "
      "with mask 255.255.255.128): the device could not reach it."}},
    {"no gateway written as 0.0.0.0", With(AddressField::Gateway, "0.0.0.0"), {}},
    {"gateway at the device's own address", With(AddressField::Gateway, "192.168.1.20"),
     {"The default gateway 192.168.1.20 is the device's own IP address: the device could not "
      "reach other networks."}},
    {"gateway at the subnet's network address", With(AddressField::Gateway, "192.168.1.0"),
     {"The default gateway 192.168.1.0 is the network address of the device's subnet (mask "
      "255.255.255.0)."}},
    {"gateway at the subnet's broadcast address", With(AddressField::Gateway, "192.168.1.255"),
     {"The default gateway 192.168.1.255 is the broadcast address of the device's subnet (mask "
      "255.255.255.0)."}},
    {"gateway at the broadcast address of a /30",
     {"192.168.1.9", "255.255.255.252", "192.168.1.11", "", ""},
     {"The default gateway 192.168.1.11 is the broadcast address of the device's subnet (mask "
      "255.255.255.252)."}},
    {"gateway at the device's own address as the device reported it",
     With(AddressField::Gateway, "192.168.1.20"),
     {"The default gateway 192.168.1.20 is the device's own IP address: the device could not "
      "reach other networks."},
     0, false},
    {"gateway unjudged without a usable mask",
     With(AddressField::SubnetMask, "255.0.255.0", With(AddressField::Gateway, "10.0.0.1")),
     {"The subnet mask 255.0.255.0 is not a valid mask: its ones must all come before its zeros "
      "(as in 255.255.255.0)."}},

    // The name servers.
    {"primary DNS server 0.0.0.0", With(AddressField::PrimaryDns, "0.0.0.0"),
     {"The primary DNS server 0.0.0.0 is not an address a DNS server can have."}},
    {"secondary DNS server 0.0.0.0", With(AddressField::SecondaryDns, "0.0.0.0"),
     {"The secondary DNS server 0.0.0.0 is not an address a DNS server can have."}},
    {"DNS server at the broadcast address", With(AddressField::SecondaryDns, "255.255.255.255"),
     {"The secondary DNS server 255.255.255.255 is the broadcast address, not an address a DNS "
      "server can have."}},
    {"DNS server at a multicast address", With(AddressField::PrimaryDns, "224.0.0.251"),
     {"The primary DNS server 224.0.0.251 is a multicast address, not an address a DNS server "
      "can have."}},
    {"DNS server at the last multicast address", With(AddressField::PrimaryDns, "239.255.255.255"),
     {"The primary DNS server 239.255.255.255 is a multicast address, not an address a DNS "
      "server can have."}},
    {"DNS server just below multicast", With(AddressField::PrimaryDns, "223.255.255.255"), {}},
    {"a name server the device already uses", With(AddressField::PrimaryDns, "0.0.0.0"), {}, 0,
     false, kOffice, {}, false, {AddressField::IpAddress}},

    // Several at once, in the order of the fields' forms, then the IP address, mask, gateway.
    {"several findings", {"10.9.0.0", "", "10.9.1.1", "8.8", ""},
     {"The subnet mask is empty.", "The primary DNS server \"8.8\" is incomplete.",
      Outside("10.9.0.0")}},

    // What is not checked.
    {"DHCP leaves the fields unchecked", {"0.0.0.0", "", "1.2..", "x", ""}, {}, 1},
    {"the device's own texts are not judged by their form",
     {"192.168.1.20", "255.255.255.0  ", " 192.168.1.1", "8.8.8.8\n", "1.2.3"}, {}, 0, false},
    {"the device's own texts take part in the rules",
     {"192.168.1.20 ", "255.255.255.0\n", "10.0.0.1", "", ""},
     {"The default gateway 10.0.0.1 is outside the subnet of the IP address (192.168.1.20 with "
      "mask 255.255.255.0): the device could not reach it."},
     0,
     false},
    {"no protocol chosen is checked as static", With(AddressField::IpAddress, ""),
     {"The IP address is empty."}, 255},

    // Other devices answering with the device's MAC take the update too, whatever it holds.
    {"another device of the MAC comes first", With(AddressField::SubnetMask, ""),
     {"Another listed device answers with the MAC address 00:00:00:00:00:00 too: the update "
      "would change both devices.",
      "The subnet mask is empty."},
     0, true, kOffice, {}, false, {}, 1},
    {"several other devices of the MAC, under DHCP too", kSound,
     {"2 other listed devices answer with the MAC address 00:00:00:00:00:00 too: the update "
      "would change all of them."},
     1, true, kOffice, {}, false, {}, 2},
};

class CheckSettingsTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckSettingsTest, findsWhatIsWrongAndNothingElse) {
  const CheckCase& c = GetParam();
  ProposedSettings proposed;
  proposed.protocol = c.protocol;
  for (std::size_t i = 0; i < proposed.addresses.size(); ++i) {
    const bool typed = std::find(c.typed.begin(), c.typed.end(), static_cast<AddressField>(i)) !=
                       c.typed.end();
    proposed.addresses[i] = {c.fields[i], c.edited || typed};
  }
  const DeviceRecord device;
  const SettingsSurroundings surroundings{device, c.otherDeviceIps, c.interfaces,
                                          c.answeredOverLoopback, c.othersOfMac};

  EXPECT_EQ(Texts(CheckSettings(proposed, surroundings)), c.expected);
}

// GoogleTest accepts only letters, digits and underscores in these names, while the rows use
// spaces, slashes and apostrophes: "a /32 is its own subnet" becomes a__32_is_its_own_subnet.
std::string CaseName(const ::testing::TestParamInfo<CheckCase>& info) {
  std::string name = info.param.name;
  // The reference changes the local copy in place; the name in the row keeps its spaces for
  // PrintTo.
  for (char& c : name) {
    // The cast is needed because isalnum is undefined for negative values, and a plain char may be
    // signed.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// GoogleTest refuses duplicate test names, so rows must still differ after CaseName: two names
// that differ just in punctuation, such as a space against a hyphen, would collide.
INSTANTIATE_TEST_SUITE_P(Rules, CheckSettingsTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace veltrane
