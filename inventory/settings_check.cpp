// SPDX-License-Identifier: MIT
#include "inventory/settings_check.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "inventory/display_text.h"
#include "inventory/ipv4_address.h"
#include "inventory/mac_text.h"

namespace veltrane {

namespace {

// The five fields as the rules see them: as numbers where they are addresses, and whether
// the user edited them.
struct Addresses {
  std::array<std::optional<std::uint32_t>, kAddressFields.size()> values;
  std::array<bool, kAddressFields.size()> edited{};
};

std::optional<std::uint32_t> Of(const Addresses& addresses, AddressField field) {
  return addresses.values[static_cast<std::size_t>(field)];
}

bool Edited(const Addresses& addresses, AddressField field) {
  return addresses.edited[static_cast<std::size_t>(field)];
}

std::string The(AddressField field) {
  return "The " + std::string(AddressFieldOf(field).sentenceName);
}

// What the user entered, when it is not an address. A field sent back as the device reported
// it is the device's own and is not judged by its form; but an address or mask that goes out
// empty leaves the device without one, whoever emptied it. An empty gateway or name server is
// one the device does not use.
std::optional<Finding> FormFinding(AddressField field, const AddressValue& value) {
  if (value.text.empty()) {
    if (!AddressFieldOf(field).required) return std::nullopt;
    return Sentence(The(field) + " is empty.");
  }
  if (!value.edited || ParseDottedQuad(value.text)) return std::nullopt;
  const std::string quoted = " " + QuotedText(value.text);
  if (IsPartialDottedQuad(value.text)) return Sentence(The(field)).Own(quoted).Then(" is incomplete.");
  return Sentence(The(field))
      .Own(quoted)
      .Then(" is not an IPv4 address (four numbers from 0 to 255, such as 192.168.1.20).");
}

std::optional<std::uint32_t> ValueOf(const AddressValue& value) {
  return value.edited ? ParseDottedQuad(value.text) : ParseReportedAddress(value.text);
}

bool Contiguous(std::uint32_t mask) {
  const std::uint32_t hostBits = ~mask;
  return (hostBits & (hostBits + 1)) == 0;
}

// A mask the other rules can work with.
std::optional<std::uint32_t> UsableMask(const Addresses& addresses) {
  const auto mask = Of(addresses, AddressField::SubnetMask);
  if (!mask || *mask == 0 || !Contiguous(*mask)) return std::nullopt;
  return mask;
}

// Addresses no device can have, whatever its network.
struct ReservedAddress {
  bool (*is)(std::uint32_t);
  const char* what;  // what the address is instead, if it has a name
};
constexpr ReservedAddress kReserved[] = {
    {[](std::uint32_t a) { return a == 0; }, nullptr},
    {[](std::uint32_t a) { return a == 0xFFFFFFFF; }, "the broadcast address"},
    {[](std::uint32_t a) { return a >> 28 == 0xE; }, "a multicast address"},
};

const ReservedAddress* Reserved(std::uint32_t address) {
  const auto found = std::find_if(std::begin(kReserved), std::end(kReserved),
                                  [&](const ReservedAddress& r) { return r.is(address); });
  return found == std::end(kReserved) ? nullptr : found;
}

// "The IP address 224.0.0.1 is a multicast address, not an address a device can have."
std::optional<Finding> ReservedFinding(AddressField field, std::optional<std::uint32_t> address,
                                       const char* holder) {
  const ReservedAddress* reserved = address ? Reserved(*address) : nullptr;
  if (reserved == nullptr) return std::nullopt;
  const std::string is = reserved->what ? std::string("is ") + reserved->what + ", not" : "is not";
  return Sentence(The(field))
      .Own(" " + DottedQuad(*address))
      .Then(" " + is + " an address a " + holder + " can have.");
}

// The first and last address of a subnet name the subnet and its broadcast; subnets of one
// or two addresses (masks /31 and /32) have no such addresses.
const char* SubnetEdge(std::uint32_t address, std::uint32_t mask) {
  if (~mask < 3) return nullptr;
  const std::uint32_t host = address & ~mask;
  return host == 0 ? "network" : host == ~mask ? "broadcast" : nullptr;
}

// The device's IP address when it is one a device can have.
std::optional<std::uint32_t> UnicastIp(const Addresses& addresses) {
  const auto ip = Of(addresses, AddressField::IpAddress);
  if (!ip || Reserved(*ip) != nullptr) return std::nullopt;
  return ip;
}

using Found = std::optional<Finding>;
using Rule = Found (*)(const Addresses&, const SettingsSurroundings&);

Found ReservedIp(const Addresses& addresses, const SettingsSurroundings&) {
  return ReservedFinding(AddressField::IpAddress, Of(addresses, AddressField::IpAddress), "device");
}

Found LoopbackIp(const Addresses& addresses, const SettingsSurroundings& around) {
  const auto ip = UnicastIp(addresses);
  if (!ip || !IsLoopbackAddress(*ip) || around.deviceAnsweredOverLoopback) return std::nullopt;
  return Sentence("The IP address")
      .Own(" " + DottedQuad(*ip))
      .Then(" is a loopback address: the device could be reached only from itself.");
}

Found SubnetEdgeIp(const Addresses& addresses, const SettingsSurroundings&) {
  const auto ip = UnicastIp(addresses);
  const auto mask = UsableMask(addresses);
  const char* edge = ip && mask ? SubnetEdge(*ip, *mask) : nullptr;
  if (edge == nullptr) return std::nullopt;
  return Sentence("The IP address")
      .Own(" " + DottedQuad(*ip))
      .Then(" is the " + std::string(edge) + " address of its own subnet")
      .Own(" (mask " + DottedQuad(*mask) + ")")
      .Then(".");
}

Found IpOfAnotherDevice(const Addresses& addresses, const SettingsSurroundings& around) {
  const auto ip = Of(addresses, AddressField::IpAddress);
  if (!ip || std::none_of(around.otherDeviceIps.begin(), around.otherDeviceIps.end(),
                          [&](const std::string& other) { return ParseReportedAddress(other) == ip; })) {
    return std::nullopt;
  }
  return Sentence("The IP address").Own(" " + DottedQuad(*ip)).Then(" is already the address of another listed device.");
}

// An interface that is down still owns its address.
Found IpOfTheWorkstation(const Addresses& addresses, const SettingsSurroundings& around) {
  const auto ip = UnicastIp(addresses);
  if (!ip || std::none_of(around.interfaces.begin(), around.interfaces.end(),
                          [&](const LocalInterface& interface) { return interface.address == *ip; })) {
    return std::nullopt;
  }
  return Sentence("The IP address").Own(" " + DottedQuad(*ip)).Then(" is already an address of this workstation.");
}

// Only interfaces that are up can reach the device; with none known nothing can be said. A
// device already outside is told only when its address or mask changes.
Found IpOutsideTheWorkstation(const Addresses& addresses, const SettingsSurroundings& around) {
  if (!Edited(addresses, AddressField::IpAddress) && !Edited(addresses, AddressField::SubnetMask)) {
    return std::nullopt;
  }
  const auto ip = UnicastIp(addresses);
  std::vector<LocalInterface> up;
  std::copy_if(around.interfaces.begin(), around.interfaces.end(), std::back_inserter(up),
               [](const LocalInterface& interface) { return interface.up; });
  if (!ip || up.empty() || std::any_of(up.begin(), up.end(), [&](const LocalInterface& i) {
        return (*ip & i.netmask) == (i.address & i.netmask);
      })) {
    return std::nullopt;
  }
  return Sentence("The IP address")
      .Own(" " + DottedQuad(*ip))
      .Then(" is outside every network of this workstation: the device will still be found, but"
            " its web page will not open from here.");
}

Found ZeroMask(const Addresses& addresses, const SettingsSurroundings&) {
  if (Of(addresses, AddressField::SubnetMask) != 0u) return std::nullopt;
  return Sentence("The subnet mask 0.0.0.0 makes every address part of the device's own network.");
}

Found BrokenMask(const Addresses& addresses, const SettingsSurroundings&) {
  const auto mask = Of(addresses, AddressField::SubnetMask);
  if (!mask || Contiguous(*mask)) return std::nullopt;
  return Sentence("The subnet mask")
      .Own(" " + DottedQuad(*mask))
      .Then(" is not a valid mask: its ones must all come before its zeros (as in 255.255.255.0).");
}

// A gateway of 0.0.0.0 is the common way of saying there is none.
std::optional<std::uint32_t> Gateway(const Addresses& addresses) {
  const auto gateway = Of(addresses, AddressField::Gateway);
  if (gateway == 0u) return std::nullopt;
  return gateway;
}

Found GatewayOutsideTheSubnet(const Addresses& addresses, const SettingsSurroundings&) {
  const auto ip = UnicastIp(addresses);
  const auto mask = UsableMask(addresses);
  const auto gateway = Gateway(addresses);
  if (!ip || !mask || !gateway || (*gateway & *mask) == (*ip & *mask)) return std::nullopt;
  return Sentence("The default gateway")
      .Own(" " + DottedQuad(*gateway))
      .Then(" is outside the subnet of the IP address")
      .Own(" (" + DottedQuad(*ip) + " with mask " + DottedQuad(*mask) + ")")
      .Then(": the device could not reach it.");
}

Found GatewayAtTheDevice(const Addresses& addresses, const SettingsSurroundings&) {
  const auto ip = UnicastIp(addresses);
  if (!ip || Gateway(addresses) != ip) return std::nullopt;
  return Sentence("The default gateway")
      .Own(" " + DottedQuad(*ip))
      .Then(" is the device's own IP address: the device could not reach other networks.");
}

Found GatewayAtTheSubnetEdge(const Addresses& addresses, const SettingsSurroundings&) {
  const auto ip = UnicastIp(addresses);
  const auto mask = UsableMask(addresses);
  const auto gateway = Gateway(addresses);
  if (!ip || !mask || !gateway || (*gateway & *mask) != (*ip & *mask)) return std::nullopt;
  const char* edge = SubnetEdge(*gateway, *mask);
  if (edge == nullptr) return std::nullopt;
  return Sentence("The default gateway")
      .Own(" " + DottedQuad(*gateway))
      .Then(" is the " + std::string(edge) + " address of the device's subnet")
      .Own(" (mask " + DottedQuad(*mask) + ")")
      .Then(".");
}

// A name server the device already uses is its own affair.
template <AddressField Server>
Found ReservedDns(const Addresses& addresses, const SettingsSurroundings&) {
  if (!Edited(addresses, Server)) return std::nullopt;
  return ReservedFinding(Server, Of(addresses, Server), "DNS server");
}

// In the order they are reported, after the fields' forms.
constexpr Rule kRules[] = {
    ReservedIp,
    LoopbackIp,
    SubnetEdgeIp,
    IpOfAnotherDevice,
    IpOfTheWorkstation,
    IpOutsideTheWorkstation,
    ZeroMask,
    BrokenMask,
    GatewayOutsideTheSubnet,
    GatewayAtTheDevice,
    GatewayAtTheSubnetEdge,
    ReservedDns<AddressField::PrimaryDns>,
    ReservedDns<AddressField::SecondaryDns>,
};

// The update names its device by MAC alone and goes out by broadcast.
Found SharedMacFinding(const SettingsSurroundings& surroundings) {
  const std::size_t others = surroundings.othersOfMac;
  if (others == 0) return std::nullopt;
  const std::string mac = " " + MacText(surroundings.device.mac);
  if (others == 1) {
    return Sentence("Another listed device answers with the MAC address")
        .Own(mac)
        .Then(" too: the update would change both devices.");
  }
  return Sentence(std::to_string(others) + " other listed devices answer with the MAC address")
      .Own(mac)
      .Then(" too: the update would change all of them.");
}

}  // namespace

std::vector<Finding> CheckSettings(const ProposedSettings& proposed,
                                   const SettingsSurroundings& surroundings) {
  std::vector<Finding> findings;
  if (auto finding = SharedMacFinding(surroundings)) findings.push_back(std::move(*finding));
  // Under DHCP the device takes its addresses from the network; the fields are not used.
  if (proposed.protocol == kDhcpProtocol) return findings;
  Addresses addresses;
  for (std::size_t i = 0; i < proposed.addresses.size(); ++i) {
    const AddressValue& value = proposed.addresses[i];
    if (auto finding = FormFinding(static_cast<AddressField>(i), value)) {
      findings.push_back(std::move(*finding));
    }
    addresses.values[i] = ValueOf(value);
    addresses.edited[i] = value.edited;
  }
  for (Rule rule : kRules) {
    if (auto finding = rule(addresses, surroundings)) findings.push_back(std::move(*finding));
  }
  return findings;
}

}  // namespace veltrane
