// SPDX-License-Identifier: MIT
#include "cli/command_line.h"

#include <QCommandLineParser>

#include <algorithm>
#include <limits>
#include <vector>

#include "cli/option_values.h"
#include "cli/program_name.h"
#include "inventory/display_text.h"
#include "inventory/seconds_text.h"
#include "inventory/settings_fields.h"

namespace veltrane::cli {

namespace {

enum class Option {
  Format, Timeout, Expect, Target, Dhcp, Static, Address, DryRun, Force, Open,
  IpRange, PlanAddress, Order, KeepGoing, Details, CheckWeb, Interval, GoneAfter, Interface,
};

struct FormatName {
  OutputFormat format;
  std::string_view name;
};
constexpr std::array<FormatName, 6> kFormatNames{{{OutputFormat::Table, "table"},
                                                 {OutputFormat::Csv, "csv"},
                                                 {OutputFormat::Json, "json"},
                                                 {OutputFormat::Jsonl, "jsonl"},
                                                 {OutputFormat::OpenMetrics, "openmetrics"},
                                                 {OutputFormat::Text, "text"}}};

// The arguments after the options of a command that takes other than one DEVICE.
struct Operands {
  std::string_view usage;  // as the synopsis shows them
  std::size_t least = 0;
  std::size_t most = 0;
  bool devices = false;  // each names a device
};

struct CommandSpec {
  std::string_view name;
  Command command;
  bool takesDevice;
  std::string_view summary;
  std::vector<OutputFormat> formats;  // the first is the default; none: no --format
  std::vector<Option> options;
  Operands operands{};
};

// The orders `plan` gives the range's addresses in.
struct OrderName {
  PlanOrder order;
  std::string_view name;
};
constexpr std::array<OrderName, 3> kOrderNames{
    {{PlanOrder::Arrival, "arrival"}, {PlanOrder::Mac, "mac"}, {PlanOrder::Name, "name"}}};

const std::vector<CommandSpec>& Commands() {
  static const std::vector<CommandSpec> commands{
      {"list", Command::List, false,
       "Lists the devices that answer a discovery, in order of arrival: name, IP address, MAC "
       "address, web address and the interfaces each was heard on; with --details every field "
       "of each device's details query too, and whether it answered.",
       {OutputFormat::Table, OutputFormat::Csv, OutputFormat::Json, OutputFormat::OpenMetrics},
       {Option::Format, Option::Timeout, Option::Expect, Option::Target, Option::Interface,
        Option::Details, Option::CheckWeb}},
      {"show", Command::Show, true,
       "Shows a device's system information and network settings, every field of its two "
       "replies.",
       {OutputFormat::Table, OutputFormat::Json},
       {Option::Format, Option::Timeout, Option::Target, Option::Interface}},
      {"set", Command::Set, true,
       "Sends new network settings to a device: its current ones with the given values put over "
       "them. Prints the change, sends it, finds the device again and checks that it reports "
       "the new settings. A device that has them already is sent nothing.",
       {OutputFormat::Text, OutputFormat::Json},
       {Option::Dhcp, Option::Static, Option::Address, Option::DryRun, Option::Force,
        Option::Target, Option::Interface, Option::Format}},
      {"web", Command::Web, true, "Prints the address of a device's web page, or opens it.", {},
       {Option::Open, Option::Target, Option::Interface}},
      {"plan", Command::Plan, false,
       "Writes a plan of network settings as CSV (mac,name,protocol,ip,mask,gateway,dns1,dns2), "
       "one row a device found, or a row each DEVICE named: its current settings, with the "
       "values given put over them. With --ip-range each device is static and takes the next "
       "address of the range. Edit the plan, then give it to apply.",
       {},
       {Option::IpRange, Option::PlanAddress, Option::Order, Option::Timeout, Option::Target,
        Option::Interface},
       {"[DEVICE...]", 0, std::numeric_limits<std::size_t>::max(), true}},
      {"apply", Command::Apply, false,
       "Reads a plan that plan wrote and the user edited, finds each device by its MAC address, "
       "and checks every row and the plan as a whole before anything is sent. Then sends each "
       "row that differs from the device's settings, one by one, and checks that the device "
       "reports the new ones; a summary ends the run.",
       {},
       {Option::DryRun, Option::Force, Option::KeepGoing, Option::Timeout, Option::Target,
        Option::Interface},
       {"PLAN", 1, 1, false}},
      {"watch", Command::Watch, false,
       "Discovers the devices again and again and prints a line for each change: a device "
       "appeared, changed (which of name, IP address, web address and interfaces) or is gone, "
       "each with the time. SIGINT or SIGTERM ends it after the round under way.",
       {OutputFormat::Table, OutputFormat::Jsonl},
       {Option::Format, Option::Interval, Option::GoneAfter, Option::Timeout, Option::Target,
        Option::Interface}},
  };
  return commands;
}

std::string FormatList(const std::vector<OutputFormat>& formats, std::string_view separator) {
  std::string text;
  for (const OutputFormat format : formats) {
    if (!text.empty()) text += separator;
    text += std::find_if(kFormatNames.begin(), kFormatNames.end(),
                         [&](const FormatName& f) { return f.format == format; })
                ->name;
  }
  return text;
}

// One option as the help shows it and the parser takes it.
struct OptionText {
  std::string name;
  std::string valueName;  // empty for a switch
  std::string description;
  bool repeatable = false;  // each value counts; otherwise one value at most
};

std::vector<OptionText> OptionTexts(const CommandSpec& spec) {
  std::vector<OptionText> texts;
  for (const Option option : spec.options) {
    switch (option) {
      case Option::Format:
        texts.push_back({"format", "FORMAT", FormatList(spec.formats, ", ") + " (default " +
                                                 FormatList({spec.formats.front()}, "") + ")"});
        break;
      case Option::Timeout:
        texts.push_back({"timeout", "SECONDS",
                         "listen this long for devices; default " +
                             Seconds(kDiscoveryListening) + ", at most " + Seconds(kMaxListening) +
                             ", fractions allowed"});
        break;
      case Option::Expect:
        texts.push_back({"expect", "N", "stop listening as soon as N devices answered"});
        break;
      case Option::Target:
        texts.push_back({"target", "ADDRESS",
                         "send every request to this IPv4 address instead of 255.255.255.255: a "
                         "device's own address across a router, or a subnet's broadcast address"});
        break;
      case Option::Interface:
        texts.push_back({"interface", "NAME",
                         "send only on this network interface and take replies only from it; "
                         "give it again for each further one",
                         true});
        break;
      case Option::Dhcp:
        texts.push_back({"dhcp", "", "the device takes its addresses from a DHCP server"});
        break;
      case Option::Static:
        texts.push_back({"static", "", "the device keeps the addresses it is given"});
        break;
      case Option::Address:
        for (const AddressFieldInfo& address : kAddressFields) {
          texts.push_back({std::string(address.option), "A",
                           std::string(address.caption()) + ", dotted decimal (with --static)" +
                               (address.required ? "" : "; \"\" leaves it blank")});
        }
        break;
      case Option::DryRun:
        texts.push_back({"dry-run", "", "print the change and stop before sending it"});
        break;
      case Option::Force:
        texts.push_back({"force", "", "send even when the settings check finds fault"});
        break;
      case Option::Open:
        texts.push_back({"open", "", "hand the address to the desktop (xdg-open)"});
        break;
      case Option::IpRange:
        texts.push_back({"ip-range", "FIRST-LAST",
                         "give the devices the addresses from FIRST to LAST, in dotted decimal"});
        break;
      case Option::PlanAddress:
        for (const AddressFieldInfo& address : kAddressFields) {
          if (address.field == AddressField::IpAddress) continue;
          texts.push_back({std::string(address.option), "A",
                           "every device's " + std::string(address.sentenceName) + ", dotted decimal" +
                               (address.required ? "" : "; \"\" leaves it blank")});
        }
        break;
      case Option::Order:
        texts.push_back({"order", "ORDER",
                         "arrival, mac or name: the order of the rows and the addresses they "
                         "take (default arrival)"});
        break;
      case Option::KeepGoing:
        texts.push_back({"keep-going", "", "go on with the other rows after a row failed"});
        break;
      case Option::Details:
        texts.push_back({"details", "", "query every device found for the fields of show"});
        break;
      case Option::CheckWeb:
        texts.push_back({"check-web", "",
                         "try a TCP connection to each device's web port, all at once within "
                         "the listening time, and add the column web: reachable, refused, no "
                         "answer or no address"});
        break;
      case Option::Interval:
        texts.push_back({"interval", "SECONDS",
                         "discover this often; default " + Seconds(kDefaultInterval) + ", at most " +
                             Seconds(kMaxInterval) + ", fractions allowed"});
        break;
      case Option::GoneAfter:
        texts.push_back({"gone-after", "N", "a device unheard for N rounds is gone; default 3"});
        break;
    }
  }
  return texts;
}

// The synopsis as words that stay whole when the help is wrapped: "[--timeout SECONDS]".
std::vector<std::string> Usage(const CommandSpec& spec) {
  std::vector<std::string> words{std::string(kProgramName), std::string(spec.name)};
  if (spec.takesDevice) words.emplace_back("DEVICE");
  if (!spec.operands.usage.empty()) words.emplace_back(spec.operands.usage);
  if (spec.command == Command::Set) words.emplace_back("(--dhcp | --static)");
  for (const OptionText& option : OptionTexts(spec)) {
    if (option.name == "dhcp" || option.name == "static") continue;
    words.push_back("[--" + option.name + (option.valueName.empty() ? "" : " " + option.valueName) +
                    "]" + (option.repeatable ? "..." : ""));
  }
  return words;
}

constexpr std::string_view kDeviceHelp =
    "DEVICE is a MAC address (six two-digit hexadecimal numbers joined by colons or dashes, in "
    "either case) or a device's name as listed. A name that several devices share is refused; "
    "give the MAC address.";
constexpr std::string_view kExitHelp =
    "Exit status: 0 success; 1 the devices' side failed (no such device, a time-out, a refusal, "
    "settings not confirmed, a row of a plan failed or not reached), the output could not be "
    "written or the page not opened; 2 a bad command line, value or plan, or the checks found "
    "fault (nothing sent); 130 or 143 set or apply ended by SIGINT or SIGTERM (its last line "
    "tells whether an update was sent); watch ends with 0 on "
    "either.";

constexpr std::size_t kHelpWidth = 79;
constexpr std::size_t kOptionColumn = 22;

// `words` joined into lines of at most kHelpWidth, `start` characters of the first line
// taken already; the lines after it start with `indent` spaces.
std::string Wrapped(const std::vector<std::string>& words, std::size_t start = 0,
                    std::size_t indent = 0) {
  std::string wrapped;
  std::size_t column = start;
  for (const std::string& word : words) {
    if (column > start && column + 1 + word.size() > kHelpWidth) {
      wrapped += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (column > start) {
      wrapped += ' ';
      ++column;
    }
    wrapped += word;
    column += word.size();
  }
  return wrapped + "\n";
}

std::string Wrapped(std::string_view text, std::size_t start = 0, std::size_t indent = 0) {
  std::vector<std::string> words;
  for (std::size_t end; !text.empty(); text.remove_prefix(std::min(end + 1, text.size()))) {
    end = std::min(text.find(' '), text.size());
    words.emplace_back(text.substr(0, end));
  }
  return Wrapped(words, start, indent);
}

std::string OptionLine(const std::string& name, const std::string& description) {
  std::string line = "  " + name;
  line.resize(std::max(line.size() + 2, kOptionColumn), ' ');
  return line + Wrapped(description, line.size(), kOptionColumn);
}

std::string CommandHelp(const CommandSpec& spec) {
  std::vector<std::string> usage = Usage(spec);
  usage.insert(usage.begin(), "Usage:");
  std::string help = Wrapped(usage, 0, 4) + "\n" + Wrapped(spec.summary) + "\n";
  if (spec.takesDevice || spec.operands.devices) help += Wrapped(kDeviceHelp) + "\n";
  help += "Options:\n";
  for (const OptionText& option : OptionTexts(spec)) {
    help += OptionLine("--" + option.name + (option.valueName.empty() ? "" : " " + option.valueName),
                       option.description);
  }
  return help + OptionLine("--help", "show this help") + "\n" + Wrapped(kExitHelp);
}

std::string GeneralHelp() {
  std::string help = "Usage: " + std::string(kProgramName) + " COMMAND [OPTIONS]\n\n" +
                     Wrapped("Finds the network appliances that answer on UDP port 1638, shows "
                             "their settings, sets them, and opens their web pages.") +
                     "\nCommands:\n";
  for (const CommandSpec& spec : Commands()) help += "  " + Wrapped(Usage(spec), 2, 6);
  return help + "\n" + Wrapped(kDeviceHelp) + "\n" +
         Wrapped(std::string(kProgramName) + " COMMAND --help tells more of each command; " +
                 std::string(kProgramName) + " --version prints the version.") +
         "\n" + Wrapped(kExitHelp);
}

std::string Text(const QString& text) { return text.toStdString(); }

// Addresses no device answers from: a request sent there reaches no device, or every host
// of a group.
struct UnusableTarget {
  bool (*matches)(std::uint32_t address);
  std::string_view what;
};
constexpr std::array<UnusableTarget, 2> kUnusableTargets{{
    {[](std::uint32_t address) { return address == 0; }, "names no host"},
    {[](std::uint32_t address) { return address >> 28 == 0xE; }, "is a multicast address"},
}};

// Reads the options of one command once the parser has taken them.
class OptionReader {
 public:
  OptionReader(const QCommandLineParser& parser, Invocation& invocation)
      : parser_(parser), invocation_(invocation) {}

  std::optional<Refusal> Read(const CommandSpec& spec);

 private:
  bool IsSet(std::string_view name) const { return parser_.isSet(QString::fromUtf8(name)); }
  std::string Value(std::string_view name) const {
    return Text(parser_.value(QString::fromUtf8(name)));
  }
  std::optional<Refusal> ReadFormat(const CommandSpec& spec);
  // Seconds above 0 and at most `most` into `span`.
  std::optional<Refusal> ReadSeconds(std::string_view name, std::chrono::seconds most,
                                     std::chrono::milliseconds& span) const;
  std::optional<Refusal> ReadSettings();
  std::optional<Refusal> ReadAddress(const AddressFieldInfo& address,
                                     std::array<std::optional<std::string>, 5>& into);
  std::optional<Refusal> ReadPlan();

  const QCommandLineParser& parser_;
  Invocation& invocation_;
};

std::optional<Refusal> OptionReader::Read(const CommandSpec& spec) {
  for (const OptionText& option : OptionTexts(spec)) {
    if (!option.valueName.empty() && !option.repeatable && parser_.values(QString::fromStdString(option.name)).size() > 1) {
      return Refusal{"--" + option.name + " is given more than once"};
    }
  }
  // The parser knows only the command's own options, and is asked only about those.
  const auto given = [&](Option option, std::string_view name) {
    return std::find(spec.options.begin(), spec.options.end(), option) != spec.options.end() &&
           IsSet(name);
  };
  if (given(Option::Format, "format")) {
    if (auto refusal = ReadFormat(spec)) return refusal;
  }
  if (given(Option::Timeout, "timeout")) {
    if (auto refusal = ReadSeconds("timeout", kMaxListening, invocation_.listening)) return refusal;
  }
  if (given(Option::Expect, "expect")) {
    invocation_.expect = DeviceCount(Value("expect"));
    if (!invocation_.expect) {
      return Refusal{"--expect takes a whole number of devices, at least 1, not " +
                     QuotedText(Value("expect"))};
    }
  }
  if (given(Option::Target, "target")) {
    invocation_.target = Ipv4Address(Value("target"));
    if (!invocation_.target) {
      return Refusal{"--target takes an IPv4 address in dotted decimal, not " +
                     QuotedText(Value("target"))};
    }
    for (const UnusableTarget& unusable : kUnusableTargets) {
      if (unusable.matches(*invocation_.target)) {
        return Refusal{"--target " + Value("target") + " " + std::string(unusable.what) +
                       "; give a device's address or a subnet's broadcast address"};
      }
    }
  }
  if (given(Option::Interface, "interface")) {
    for (const QString& name : parser_.values("interface")) {
      if (name.isEmpty()) return Refusal{"--interface takes an interface's name, not \"\""};
      invocation_.interfaces.push_back(Text(name));
    }
  }
  if (given(Option::Interval, "interval")) {
    if (auto refusal = ReadSeconds("interval", kMaxInterval, invocation_.interval)) return refusal;
  }
  if (given(Option::GoneAfter, "gone-after")) {
    const auto rounds = DeviceCount(Value("gone-after"));
    if (!rounds) {
      return Refusal{"--gone-after takes a whole number of rounds, at least 1, not " +
                     QuotedText(Value("gone-after"))};
    }
    invocation_.goneAfter = *rounds;
  }
  invocation_.open = given(Option::Open, "open");
  invocation_.details = given(Option::Details, "details");
  invocation_.checkWeb = given(Option::CheckWeb, "check-web");
  if (invocation_.command == Command::Set) return ReadSettings();
  if (invocation_.command == Command::Plan) return ReadPlan();
  invocation_.settings.dryRun = given(Option::DryRun, "dry-run");
  invocation_.settings.force = given(Option::Force, "force");
  invocation_.apply.keepGoing = given(Option::KeepGoing, "keep-going");
  return std::nullopt;
}

std::optional<Refusal> OptionReader::ReadSeconds(std::string_view name, std::chrono::seconds most,
                                                 std::chrono::milliseconds& span) const {
  const auto seconds = SecondsUpTo(Value(name), most);
  if (!seconds) {
    return Refusal{"--" + std::string(name) + " takes a number of seconds above 0 and at most " +
                   Seconds(most) + ", not " + QuotedText(Value(name))};
  }
  span = *seconds;
  return std::nullopt;
}

std::optional<Refusal> OptionReader::ReadFormat(const CommandSpec& spec) {
  const std::string name = Value("format");
  for (const OutputFormat format : spec.formats) {
    if (FormatList({format}, "") == name) {
      invocation_.format = format;
      return std::nullopt;
    }
  }
  return Refusal{"--format of " + std::string(spec.name) + " is " + FormatList(spec.formats, ", ") +
                 ", not " + QuotedText(name)};
}

std::optional<Refusal> OptionReader::ReadSettings() {
  SettingsRequest& settings = invocation_.settings;
  if (IsSet("dhcp") == IsSet("static")) return Refusal{"set takes either --dhcp or --static"};
  settings.protocol = IsSet("dhcp") ? kDhcpProtocol : 0;
  settings.dryRun = IsSet("dry-run");
  settings.force = IsSet("force");
  for (const AddressFieldInfo& address : kAddressFields) {
    if (!IsSet(address.option)) continue;
    const std::string flag = "--" + std::string(address.option);
    // Under DHCP the window's address entries cannot be edited; they go back as the device
    // reported them, and so they do here.
    if (settings.protocol == kDhcpProtocol) {
      return Refusal{flag + " goes with --static: under DHCP the device's addresses are sent "
                            "back as it reported them"};
    }
    if (auto refusal = ReadAddress(address, settings.addresses)) return refusal;
  }
  return std::nullopt;
}

std::optional<Refusal> OptionReader::ReadAddress(const AddressFieldInfo& address,
                                                 std::array<std::optional<std::string>, 5>& into) {
  const std::string flag = "--" + std::string(address.option);
  const std::string value = Value(address.option);
  if (value.size() > network_settings_payload::kAddressWidth) {
    return Refusal{flag + " takes at most " +
                   std::to_string(network_settings_payload::kAddressWidth) +
                   " characters, not " + QuotedText(value)};
  }
  if (value.empty() ? address.required : !Ipv4Address(value)) {
    return Refusal{flag + " takes an IPv4 address in dotted decimal (four numbers of 0 to 255, "
                          "no leading zeros)" +
                   std::string(address.required ? "" : " or \"\"") + ", not " + QuotedText(value)};
  }
  into[static_cast<std::size_t>(address.field)] = value;
  return std::nullopt;
}

std::optional<Refusal> OptionReader::ReadPlan() {
  PlanRequest& plan = invocation_.plan;
  if (IsSet("ip-range")) {
    plan.range = ParseAddressRange(Value("ip-range"));
    if (!plan.range) {
      return Refusal{"--ip-range takes FIRST-LAST, two IPv4 addresses in dotted decimal, the "
                     "first not above the last, not " + QuotedText(Value("ip-range"))};
    }
  }
  for (const AddressFieldInfo& address : kAddressFields) {
    if (address.field == AddressField::IpAddress || !IsSet(address.option)) continue;
    if (auto refusal = ReadAddress(address, plan.addresses)) return refusal;
  }
  if (IsSet("order")) {
    const auto order = std::find_if(kOrderNames.begin(), kOrderNames.end(),
                                    [&](const OrderName& o) { return o.name == Value("order"); });
    if (order == kOrderNames.end()) {
      return Refusal{"--order is arrival, mac or name, not " + QuotedText(Value("order"))};
    }
    plan.order = order->order;
  }
  return std::nullopt;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const QStringList& arguments) {
  const std::string seeHelp = "; see " + std::string(kProgramName) + " --help";
  if (arguments.size() < 2) return Refusal{"no command given" + seeHelp};
  const QString first = arguments[1];
  const bool help = first == "--help" || first == "-h";
  if (help || first == "--version") {
    if (arguments.size() > 2) {
      return Refusal{Text(first) + " takes nothing after it, not " + QuotedText(Text(arguments[2])) +
                     seeHelp};
    }
    return Printout{help ? GeneralHelp()
                         : std::string(kProgramName) + " " + VELTRANE_VERSION + "\n"};
  }
  const auto& commands = Commands();
  const auto spec = std::find_if(commands.begin(), commands.end(), [&](const CommandSpec& c) {
    return QString::fromUtf8(c.name) == first;
  });
  if (spec == commands.end()) return Refusal{"unknown command " + QuotedText(Text(first)) + seeHelp};

  QCommandLineParser parser;
  const QCommandLineOption helpOption(QStringList{"h", "help"});
  parser.addOption(helpOption);
  for (const OptionText& option : OptionTexts(*spec)) {
    parser.addOption(QCommandLineOption(QString::fromStdString(option.name), QString(),
                                        QString::fromStdString(option.valueName)));
  }
  const std::string seeCommandHelp =
      "; see " + std::string(kProgramName) + " " + std::string(spec->name) + " --help";
  if (!parser.parse(QStringList{arguments[0]} + arguments.mid(2))) {
    // The parser's own words around the option it quotes as it was given.
    std::string error = DisplayText(Text(parser.errorText()), TextEnd::AtZero);
    if (error.ends_with('.')) error.pop_back();
    return Refusal{error + seeCommandHelp};
  }
  // Help needs no DEVICE, but refuses a stray argument as the command does.
  const QStringList positional = parser.positionalArguments();
  const Operands operands = spec->takesDevice ? Operands{"DEVICE", 1, 1, true} : spec->operands;
  const auto count = static_cast<std::size_t>(positional.size());
  if (count > operands.most || (!parser.isSet(helpOption) && count < operands.least)) {
    return Refusal{std::string(spec->name) +
                   (operands.most == 0 ? " takes no DEVICE" : " takes one " + std::string(operands.usage)) +
                   seeCommandHelp};
  }
  if (parser.isSet(helpOption)) return Printout{CommandHelp(*spec)};

  Invocation invocation;
  invocation.command = spec->command;
  if (!spec->formats.empty()) invocation.format = spec->formats.front();
  if (spec->takesDevice) {
    if (positional[0].isEmpty()) return Refusal{"DEVICE is empty" + seeCommandHelp};
    invocation.device = ReadDeviceKey(Text(positional[0]));
  }
  for (const QString& operand : positional) {
    if (spec->command == Command::Apply) invocation.apply.path = Text(operand);
    if (spec->command != Command::Plan) continue;
    if (operand.isEmpty()) return Refusal{"DEVICE is empty" + seeCommandHelp};
    invocation.plan.devices.push_back(ReadDeviceKey(Text(operand)));
  }
  OptionReader reader(parser, invocation);
  if (auto refusal = reader.Read(*spec)) return *refusal;
  return invocation;
}

}  // namespace veltrane::cli
