// SPDX-License-Identifier: MIT
// The settings check: each rule with its edges, what DHCP and the device's own texts are
// spared, and a sample device of the simulator edited cleanly in the private network.
#include "inventory/settings_check.h"

#include <cctype>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace veltrane {
namespace {

using Findings = std::vector<std::string>;

LocalInterface Interface(const char* name, std::uint32_t address, std::uint32_t netmask,
                         bool loopback = false) {
  return {.index = 0, .name = name, .address = address, .netmask = netmask, .up = true,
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
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

// A device of the office LAN at 192.168.1.20/24, its gateway at .1.
constexpr std::array<const char*, 5> kSound{"192.168.1.20", "255.255.255.0", "192.168.1.1",
                                            "192.168.1.1", "8.8.8.8"};

std::array<const char*, 5> With(AddressField field, const char* text,
                                std::array<const char*, 5> fields = kSound) {
  fields[static_cast<std::size_t>(field)] = text;
  return fields;
}

const char* const kOutsideTheWorkstation =
    " is outside every network of this workstation: the device will still be found, but its"
    " web page will not open from here.";

std::string Outside(const std::string& ip) { return "The IP address " + ip + kOutsideTheWorkstation; }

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
    {"a blank part", With(AddressField::Gateway, "192.168..1"),
     {"The default gateway \"192.168..1\" is incomplete."}},
    {"blank last parts", With(AddressField::PrimaryDns, "10.1.."),
     {"The primary DNS server \"10.1..\" is incomplete."}},
    {"fewer than four parts", With(AddressField::SecondaryDns, "10.1"),
     {"The secondary DNS server \"10.1\" is incomplete."}},
    {"not an address", With(AddressField::IpAddress, "192.168.1.x"),
     {"The IP address \"192.168.1.x\" is not an IPv4 address (four numbers from 0 to 255, such "
      "as 192.168.1.20)."}},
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
       down.up = false;
       return std::vector<LocalInterface>{kLoopback, kOfficeLan, down};
     }()},
    {"no interfaces known", {"10.9.0.5", "255.255.255.0", "", "", ""}, {}, 0, true, {}},

    // The gateway.
    {"gateway in another subnet", With(AddressField::Gateway, "192.168.2.1"),
     {"The default gateway 192.168.2.1 is outside the subnet of the IP address (192.168.1.20 "
      "with mask 255.255.255.0): the device could not reach it."}},
    {"gateway judged by a narrower mask",
     With(AddressField::SubnetMask, "255.255.255.128", With(AddressField::Gateway, "192.168.1.129")),
     {"The default gateway 192.168.1.129 is outside the subnet of the IP address (192.168.1.20 "
      "with mask 255.255.255.128): the device could not reach it."}},
    {"gateway unjudged without a usable mask",
     With(AddressField::SubnetMask, "255.0.255.0", With(AddressField::Gateway, "10.0.0.1")),
     {"The subnet mask 255.0.255.0 is not a valid mask: its ones must all come before its zeros "
      "(as in 255.255.255.0)."}},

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
};

class CheckSettingsTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckSettingsTest, findsWhatIsWrongAndNothingElse) {
  const CheckCase& c = GetParam();
  ProposedSettings proposed;
  proposed.protocol = c.protocol;
  for (std::size_t i = 0; i < proposed.addresses.size(); ++i) {
    proposed.addresses[i] = {c.fields[i], c.edited};
  }
  const DeviceRecord device;
  const SettingsSurroundings surroundings{device, c.otherDeviceIps, c.interfaces,
                                          c.answeredOverLoopback};

  EXPECT_EQ(CheckSettings(proposed, surroundings), c.expected);
}

std::string CaseName(const ::testing::TestParamInfo<CheckCase>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Rules, CheckSettingsTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace veltrane
