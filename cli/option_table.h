// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/invocation.h"
#include "inventory/address_range.h"

namespace veltrane::cli {

// Every option of every command. The address options of set and of plan share their names
// but not their texts or where their values go.
enum class Option {
  Format, Timeout, Expect, Target, Interface, Interval, GoneAfter, Open, Details, CheckWeb,
  Dhcp, Static, Ip, Mask, Gateway, Dns1, Dns2,
  IpRange, PlanMask, PlanGateway, PlanDns1, PlanDns2, Order,
  DryRun, Force, KeepGoing,
  Pool, FactoryAddress, StateDir, AuditLog, MetricsFile,
};

// What bash completion offers for a value or an operand. Never a device: finding devices
// would broadcast.
enum class Offer {
  Nothing,
  Words,       // the option's own words
  Formats,     // the command's formats
  Files,
  Interfaces,  // the machine's network interfaces, from sysfs
};

// One option as the parser took it, for the command it was given to.
struct GivenOption {
  std::string_view command;
  const std::vector<OutputFormat>& formats;  // the command's
  std::string_view name;
  std::string value;                // the one given; empty for a switch
  std::vector<std::string> values;  // each one given, in order, where it may be repeated
};

// Takes a given option into the invocation; the reason it is refused otherwise.
using OptionReader = std::function<std::optional<std::string>(const GivenOption&, Invocation&)>;

struct OptionRecord {
  Option option;
  std::string_view name;       // without the dashes
  std::string_view valueName;  // as the help shows it; empty for a switch
  std::string help;            // none for --format: it is made from the command's formats
  OptionReader read;
  Offer offer = Offer::Nothing;
  std::vector<std::string_view> words{};  // for Offer::Words: the values it takes
  bool repeatable = false;  // each value counts; otherwise it is given once at most
};

// Every option, in the order a command's options are read: of several faults, the first in
// this order is the one refused. --dhcp comes before the addresses, which it refuses.
const std::vector<OptionRecord>& Options();
const OptionRecord& OptionOf(Option option);

// The values a word list offers: its own, or the command's formats.
std::vector<std::string_view> OfferedWords(const OptionRecord& option,
                                           const std::vector<OutputFormat>& formats);
// What the help says of the option, for a command of these formats.
std::string OptionHelp(const OptionRecord& option, const std::vector<OutputFormat>& formats);

// A format's name, as --format takes it.
std::string_view FormatName(OutputFormat format);

// "--name".
std::string Flag(std::string_view name);
// The option's value as an IPv4 address in dotted decimal (host byte order), or as a range
// FIRST-LAST of two, into `into`; why not, where it is not one.
std::optional<std::string> ReadAddressValue(const GivenOption& given, std::optional<std::uint32_t>& into);
std::optional<std::string> ReadRangeValue(const GivenOption& given, std::optional<AddressRange>& into);
// "a, b, c" for the separator ", ".
std::string Joined(const std::vector<std::string_view>& words, std::string_view separator);

}  // namespace veltrane::cli
