// SPDX-License-Identifier: MIT
#include "cli/option_table.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>

#include "cli/option_values.h"
#include "cli/provision_options.h"
#include "inventory/address_range.h"
#include "inventory/display_text.h"
#include "inventory/seconds_text.h"
#include "inventory/settings_fields.h"

namespace veltrane::cli {

namespace {

using Reason = std::optional<std::string>;

struct FormatNameRow {
  OutputFormat format;
  std::string_view name;
};
constexpr auto kFormatNames = std::to_array<FormatNameRow>({{OutputFormat::Table, "table"},
                                                            {OutputFormat::Csv, "csv"},
                                                            {OutputFormat::Json, "json"},
                                                            {OutputFormat::Jsonl, "jsonl"},
                                                            {OutputFormat::OpenMetrics, "openmetrics"},
                                                            {OutputFormat::Text, "text"}});

// The orders `plan` gives the range's addresses in; the first is the default.
struct OrderName {
  PlanOrder order;
  std::string_view name;
};
constexpr auto kOrderNames = std::to_array<OrderName>(
    {{PlanOrder::Arrival, "arrival"}, {PlanOrder::Mac, "mac"}, {PlanOrder::Name, "name"}});

// Addresses no device answers from: a request sent there reaches no device, or every host
// of a group.
struct UnusableTarget {
  bool (*matches)(std::uint32_t address);
  std::string_view what;
};
constexpr auto kUnusableTargets = std::to_array<UnusableTarget>({
    {[](std::uint32_t address) { return address == 0; }, "names no host"},
    {[](std::uint32_t address) { return address >> 28 == 0xE; }, "is a multicast address"},
});

// "arrival, mac or name".
std::string OneOf(const std::vector<std::string_view>& words) {
  const std::vector<std::string_view> most(words.begin(), words.end() - 1);
  return Joined(most, ", ") + " or " + std::string(words.back());
}

std::vector<std::string_view> FormatNames(const std::vector<OutputFormat>& formats) {
  std::vector<std::string_view> names;
  for (const OutputFormat format : formats) names.push_back(FormatName(format));
  return names;
}

std::vector<std::string_view> OrderNames() {
  std::vector<std::string_view> names;
  for (const OrderName& order : kOrderNames) names.push_back(order.name);
  return names;
}

// Seconds above 0 and at most `most` into `span`.
OptionReader SecondsInto(std::chrono::seconds most, std::chrono::milliseconds Invocation::*span) {
  return [most, span](const GivenOption& given, Invocation& into) -> Reason {
    const auto seconds = SecondsUpTo(given.value, most);
    if (!seconds) {
      return Flag(given.name) + " takes a number of seconds above 0 and at most " + Seconds(most) +
             ", not " + QuotedText(given.value);
    }
    into.*span = *seconds;
    return std::nullopt;
  };
}

// A whole number of at least 1 into `count`; `what` the things counted.
template <typename Count>
OptionReader CountInto(std::string_view what, Count Invocation::*count) {
  return [what, count](const GivenOption& given, Invocation& into) -> Reason {
    const auto number = DeviceCount(given.value);
    if (!number) {
      return Flag(given.name) + " takes a whole number of " + std::string(what) +
             ", at least 1, not " + QuotedText(given.value);
    }
    into.*count = *number;
    return std::nullopt;
  };
}

OptionReader SwitchOn(bool Invocation::*flag) {
  return [flag](const GivenOption&, Invocation& into) -> Reason {
    into.*flag = true;
    return std::nullopt;
  };
}

template <typename Request>
OptionReader SwitchOn(Request Invocation::*request, bool Request::*flag) {
  return [request, flag](const GivenOption&, Invocation& into) -> Reason {
    (into.*request).*flag = true;
    return std::nullopt;
  };
}

OptionReader ProtocolOf(int protocol) {
  return [protocol](const GivenOption&, Invocation& into) -> Reason {
    into.settings.protocol = protocol;
    return std::nullopt;
  };
}

Reason ReadFormat(const GivenOption& given, Invocation& into) {
  for (const OutputFormat format : given.formats) {
    if (FormatName(format) == given.value) {
      into.format = format;
      return std::nullopt;
    }
  }
  return Flag(given.name) + " of " + std::string(given.command) + " is " +
         Joined(FormatNames(given.formats), ", ") + ", not " + QuotedText(given.value);
}

Reason ReadTarget(const GivenOption& given, Invocation& into) {
  if (Reason fault = ReadAddressValue(given, into.target)) return fault;
  for (const UnusableTarget& unusable : kUnusableTargets) {
    if (unusable.matches(*into.target)) {
      return Flag(given.name) + " " + given.value + " " + std::string(unusable.what) +
             "; give a device's address or a subnet's broadcast address";
    }
  }
  return std::nullopt;
}

Reason ReadInterfaces(const GivenOption& given, Invocation& into) {
  for (const std::string& name : given.values) {
    if (name.empty()) return Flag(given.name) + " takes an interface's name, not \"\"";
    into.interfaces.push_back(name);
  }
  return std::nullopt;
}

Reason ReadRange(const GivenOption& given, Invocation& into) { return ReadRangeValue(given, into.plan.range); }

Reason ReadOrder(const GivenOption& given, Invocation& into) {
  const auto order = std::find_if(kOrderNames.begin(), kOrderNames.end(),
                                  [&](const OrderName& o) { return o.name == given.value; });
  if (order == kOrderNames.end()) {
    return Flag(given.name) + " is " + OneOf(OrderNames()) + ", not " + QuotedText(given.value);
  }
  into.plan.order = order->order;
  return std::nullopt;
}

Reason ReadAddress(const AddressFieldInfo& address, const std::string& value,
                   std::array<std::optional<std::string>, kAddressFields.size()>& into) {
  const std::string flag = Flag(address.option);
  if (value.size() > network_settings_payload::kAddressWidth) {
    return flag + " takes at most " + std::to_string(network_settings_payload::kAddressWidth) +
           " characters, not " + QuotedText(value);
  }
  if (value.empty() ? address.required : !Ipv4Address(value)) {
    return flag + " takes an IPv4 address in dotted decimal (four numbers of 0 to 255, no leading "
                  "zeros)" + std::string(address.required ? "" : " or \"\"") + ", not " + QuotedText(value);
  }
  into[static_cast<std::size_t>(address.field)] = value;
  return std::nullopt;
}

std::string BlankAllowed(const AddressFieldInfo& address) {
  return address.required ? "" : "; \"\" leaves it blank";
}

// The option of an address field, among the options that start with the subnet mask's.
constexpr Option AddressOption(Option mask, AddressField field) {
  return static_cast<Option>(static_cast<int>(mask) + static_cast<int>(field) -
                             static_cast<int>(AddressField::SubnetMask));
}
static_assert(AddressOption(Option::Mask, AddressField::IpAddress) == Option::Ip &&
              AddressOption(Option::Mask, AddressField::SecondaryDns) == Option::Dns2 &&
              AddressOption(Option::PlanMask, AddressField::SecondaryDns) == Option::PlanDns2);

// An address set puts over the device's own.
OptionRecord SetAddress(const AddressFieldInfo& address) {
  return {AddressOption(Option::Mask, address.field), address.option, "A",
          std::string(address.caption()) + ", dotted decimal (with --static)" + BlankAllowed(address),
          [address](const GivenOption& given, Invocation& into) -> Reason {
            // Under DHCP the window's address entries cannot be edited; they go back as the
            // device reported them, and so they do here.
            if (into.settings.protocol == kDhcpProtocol) {
              return Flag(given.name) + " goes with --static: under DHCP the device's addresses "
                                        "are sent back as it reported them";
            }
            return ReadAddress(address, given.value, into.settings.addresses);
          }};
}

// An address plan puts into every row; each row's IP address is its own.
OptionRecord PlanAddress(const AddressFieldInfo& address) {
  return {AddressOption(Option::PlanMask, address.field), address.option, "A",
          "every device's " + std::string(address.sentenceName) + ", dotted decimal" +
              BlankAllowed(address),
          [address](const GivenOption& given, Invocation& into) {
            return ReadAddress(address, given.value, into.plan.addresses);
          }};
}

std::vector<OptionRecord> OptionRows() {
  std::vector<OptionRecord> rows{
      {Option::Format, "format", "FORMAT", "", ReadFormat, Offer::Formats},
      {Option::Timeout, "timeout", "SECONDS",
       "listen this long for devices; default " + Seconds(kDiscoveryListening) + ", at most " +
           Seconds(kMaxListening) + ", fractions allowed",
       SecondsInto(kMaxListening, &Invocation::listening)},
      {Option::Expect, "expect", "N", "stop listening as soon as N devices answered",
       CountInto("devices", &Invocation::expect)},
      {Option::Target, "target", "ADDRESS",
       "send every request to this IPv4 address instead of 255.255.255.255: a device's own "
       "address across a router, or a subnet's broadcast address",
       ReadTarget},
      {Option::Interface, "interface", "NAME",
       "send only on this network interface and take replies only from it; give it again for "
       "each further one",
       ReadInterfaces, Offer::Interfaces, {}, true},
      {Option::Interval, "interval", "SECONDS",
       "discover this often; default " + Seconds(kDefaultInterval) + ", at most " +
           Seconds(kMaxInterval) + ", fractions allowed",
       SecondsInto(kMaxInterval, &Invocation::interval)},
      {Option::GoneAfter, "gone-after", "N", "a device unheard for N rounds is gone; default 3",
       CountInto("rounds", &Invocation::goneAfter)},
      {Option::Open, "open", "", "hand the address to the desktop (xdg-open)",
       SwitchOn(&Invocation::open)},
      {Option::Details, "details", "", "query every device found for the fields of show",
       SwitchOn(&Invocation::details)},
      {Option::CheckWeb, "check-web", "",
       "try a TCP connection to each device's web port, all at once within the listening time, "
       "and add the column web: reachable, refused, no answer or no address",
       SwitchOn(&Invocation::checkWeb)},
      {Option::Dhcp, "dhcp", "", "the device takes its addresses from a DHCP server",
       ProtocolOf(kDhcpProtocol)},
      {Option::Static, "static", "", "the device keeps the addresses it is given", ProtocolOf(0)},
  };
  for (const AddressFieldInfo& address : kAddressFields) rows.push_back(SetAddress(address));
  rows.push_back({Option::IpRange, "ip-range", "FIRST-LAST",
                  "give the devices the addresses from FIRST to LAST, in dotted decimal", ReadRange});
  for (const AddressFieldInfo& address : kAddressFields) {
    if (address.field != AddressField::IpAddress) rows.push_back(PlanAddress(address));
  }
  rows.push_back({Option::Order, "order", "ORDER",
                  OneOf(OrderNames()) + ": the order of the rows and the addresses they take "
                                        "(default " + std::string(OrderNames().front()) + ")",
                  ReadOrder, Offer::Words, OrderNames()});
  rows.push_back({Option::DryRun, "dry-run", "", "print the change and stop before sending it",
                  SwitchOn(&Invocation::settings, &SettingsRequest::dryRun)});
  rows.push_back({Option::Force, "force", "", "send even when the settings check finds fault",
                  SwitchOn(&Invocation::settings, &SettingsRequest::force)});
  rows.push_back({Option::KeepGoing, "keep-going", "", "go on with the other rows after a row failed",
                  SwitchOn(&Invocation::apply, &ApplyRequest::keepGoing)});
  for (OptionRecord& row : ProvisionOptionRows()) rows.push_back(std::move(row));
  return rows;
}

}  // namespace

const std::vector<OptionRecord>& Options() {
  static const std::vector<OptionRecord> options = OptionRows();
  return options;
}

const OptionRecord& OptionOf(Option option) {
  const auto& options = Options();
  return *std::find_if(options.begin(), options.end(),
                       [&](const OptionRecord& record) { return record.option == option; });
}

std::vector<std::string_view> OfferedWords(const OptionRecord& option,
                                           const std::vector<OutputFormat>& formats) {
  return option.offer == Offer::Formats ? FormatNames(formats) : option.words;
}

std::string OptionHelp(const OptionRecord& option, const std::vector<OutputFormat>& formats) {
  if (option.offer != Offer::Formats) return option.help;
  return Joined(FormatNames(formats), ", ") + " (default " + std::string(FormatName(formats.front())) +
         ")";
}

std::string Flag(std::string_view name) { return "--" + std::string(name); }

std::string Joined(const std::vector<std::string_view>& words, std::string_view separator) {
  std::string text;
  for (const std::string_view word : words) {
    if (!text.empty()) text += separator;
    text += word;
  }
  return text;
}

std::optional<std::string> ReadAddressValue(const GivenOption& given, std::optional<std::uint32_t>& into) {
  into = Ipv4Address(given.value);
  if (into) return std::nullopt;
  return Flag(given.name) + " takes an IPv4 address in dotted decimal, not " + QuotedText(given.value);
}

std::optional<std::string> ReadRangeValue(const GivenOption& given, std::optional<AddressRange>& into) {
  into = ParseAddressRange(given.value);
  if (into) return std::nullopt;
  return Flag(given.name) + " takes FIRST-LAST, two IPv4 addresses in dotted decimal, the first "
                            "not above the last, not " + QuotedText(given.value);
}

std::string_view FormatName(OutputFormat format) {
  return std::find_if(kFormatNames.begin(), kFormatNames.end(),
                      [&](const FormatNameRow& row) { return row.format == format; })
      ->name;
}

}  // namespace veltrane::cli
