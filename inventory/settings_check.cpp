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
std::optional<std::string> FormFinding(AddressField field, const AddressValue& value) {
  if (value.text.empty()) {
    if (!AddressFieldOf(field).required) return std::nullopt;
    return The(field) + " is empty.";
  }
  if (!value.edited || ParseDottedQuad(value.text)) return std::nullopt;
  const std::string quoted = " " + QuotedText(value.text);
  if (IsPartialDottedQuad(value.text)) return The(field) + quoted + " is incomplete.";
  return The(field) + quoted +
         " is not an IPv4 address (four numbers from 0 to 255, such as 192.168.1.20).";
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
std::optional<std::string> ReservedFinding(AddressField field, std::optional<std::uint32_t> address,
                                           const char* holder) {
  const ReservedAddress* reserved = address ? Reserved(*address) : nullptr;
  if (reserved == nullptr) return std::nullopt;
  const std::string is = reserved->what ? std::string("is ") + reserved->what + ", not" : "is not";
  return The(field) + " " + DottedQuad(*address) + " " + is + " an address a " + holder +
         " can have.";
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

using Finding = std::optional<std::string>;
using Rule = Finding (*)(const Addresses&, const SettingsSurroundings&);

Finding ReservedIp(const Addresses& addresses, const SettingsSurroundings&) {
  return ReservedFinding(AddressField::IpAddress, Of(addresses, AddressField::IpAddress), "device");
}

Finding LoopbackIp(const Addresses& addresses, const SettingsSurroundings& around) {
  const auto ip = UnicastIp(addresses);
  if (!ip || !IsLoopbackAddress(*ip) || around.deviceAnsweredOverLoopback) return std::nullopt;
  return "The IP address " + DottedQuad(*ip) +
         " is a loopback address: the device could be reached only from itself.";
}

Finding SubnetEdgeIp(const Addresses& addresses, const SettingsSurroundings&) {
  const auto ip = UnicastIp(addresses);
  const auto mask = UsableMask(addresses);
  const char* edge = ip && mask ? SubnetEdge(*ip, *mask) : nullptr;
  if (edge == nullptr) return std::nullopt;
  return "The IP address " + DottedQuad(*ip) + " is the " + edge +
         " address of its own subnet (mask " + DottedQuad(*mask) + ").";
}

Finding IpOfAnotherDevice(const Addresses& addresses, const SettingsSurroundings& around) {
  const auto ip = Of(addresses, AddressField::IpAddress);
  if (!ip || std::none_of(around.otherDeviceIps.begin(), around.otherDeviceIps.end(),
                          [&](const std::string& other) { return ParseReportedAddress(other) == ip; })) {
    return std::nullopt;
  }
  return "The IP address " + DottedQuad(*ip) + " is already the address of another listed device.";
}

// An interface that is down still owns its address.
Finding IpOfTheWorkstation(const Addresses& addresses, const SettingsSurroundings& around) {
  const auto ip = UnicastIp(addresses);
  if (!ip || std::none_of(around.interfaces.begin(), around.interfaces.end(),
                          [&](const LocalInterface& interface) { return interface.address == *ip; })) {
    return std::nullopt;
  }
  return "The IP address " + DottedQuad(*ip) + " is already an address of this workstation.";
}

// Only interfaces that are up can reach the device; with none known nothing can be said. A
// device already outside is told only when its address or mask changes.
Finding IpOutsideTheWorkstation(const Addresses& addresses, const SettingsSurroundings& around) {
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
  return "The IP address " + DottedQuad(*ip) +
         " is outside every network of this workstation: the device will still be found, but"
         " its web page will not open from here.";
}

Finding ZeroMask(const Addresses& addresses, const SettingsSurroundings&) {
  if (Of(addresses, AddressField::SubnetMask) != 0u) return std::nullopt;
  return "The subnet mask 0.0.0.0 makes every address part of the device's own network.";
}

Finding BrokenMask(const Addresses& addresses, const SettingsSurroundings&) {
  const auto mask = Of(addresses, AddressField::SubnetMask);
  if (!mask || Contiguous(*mask)) return std::nullopt;
  return "The subnet mask " + DottedQuad(*mask) +
         " is not a valid mask: its ones must all come before its zeros (as in 255.255.255.0).";
}

// A gateway of 0.0.0.0 is the common way of saying there is none.
std::optional<std::uint32_t> Gateway(const Addresses& addresses) {
  const auto gateway = Of(addresses, AddressField::Gateway);
  if (gateway == 0u) return std::nullopt;
  return gateway;
}

Finding GatewayOutsideTheSubnet(const Addresses& addresses, const SettingsSurroundings&) {
  const auto ip = UnicastIp(addresses);
  const auto mask = UsableMask(addresses);
  const auto gateway = Gateway(addresses);
  if (!ip || !mask || !gateway || (*gateway & *mask) == (*ip & *mask)) return std::nullopt;
  return "The default gateway " + DottedQuad(*gateway) + " is outside the subnet of the IP address (" +
         DottedQuad(*ip) + " with mask " + DottedQuad(*mask) + "): the device could not reach it.";
}

Finding GatewayAtTheDevice(const Addresses& addresses, const SettingsSurroundings&) {
  const auto ip = UnicastIp(addresses);
  if (!ip || Gateway(addresses) != ip) return std::nullopt;
  return "The default gateway " + DottedQuad(*ip) +
         " is the device's own IP address: the device could not reach other networks.";
}

Finding GatewayAtTheSubnetEdge(const Addresses& addresses, const SettingsSurroundings&) {
  const auto ip = UnicastIp(addresses);
  const auto mask = UsableMask(addresses);
  const auto gateway = Gateway(addresses);
  if (!ip || !mask || !gateway || (*gateway & *mask) != (*ip & *mask)) return std::nullopt;
  const char* edge = SubnetEdge(*gateway, *mask);
  if (edge == nullptr) return std::nullopt;
  return "The default gateway " + DottedQuad(*gateway) + " is the " + edge +
         " address of the device's subnet (mask " + DottedQuad(*mask) + ").";
}

// A name server the device already uses is its own affair.
template <AddressField Server>
Finding ReservedDns(const Addresses& addresses, const SettingsSurroundings&) {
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
std::optional<std::string> SharedMacFinding(const SettingsSurroundings& surroundings) {
  const std::size_t others = surroundings.othersOfMac;
  if (others == 0) return std::nullopt;
  const std::string mac = MacText(surroundings.device.mac);
  if (others == 1) {
    return "Another listed device answers with the MAC address " + mac +
           " too: the update would change both devices.";
  }
  return std::to_string(others) + " other listed devices answer with the MAC address " + mac +
         " too: the update would change all of them.";
}

}  // namespace

std::vector<std::string> CheckSettings(const ProposedSettings& proposed,
                                       const SettingsSurroundings& surroundings) {
  std::vector<std::string> findings;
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
