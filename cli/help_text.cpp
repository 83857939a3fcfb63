// SPDX-License-Identifier: MIT
#include "cli/help_text.h"

#include <string_view>

#include "cli/help_layout.h"
#include "cli/program_name.h"

namespace veltrane::cli {

namespace {

constexpr std::string_view kDeviceHelp =
    "DEVICE is a MAC address (six two-digit hexadecimal numbers joined by colons or dashes, in "
    "either case) or a device's name as listed. A name that several devices share is refused; "
    "give the MAC address.";
constexpr std::string_view kExitHelp =
    "Exit status: 0 success; 1 the devices' side failed (no such device, a time-out, a refusal, "
    "settings not confirmed, a row of a plan failed or not reached), the output could not be "
    "written or the page not opened; 2 a bad command line, value or plan, or the checks found "
    "fault (nothing sent); 130 or 143 set or apply ended by SIGINT or SIGTERM (its last line "
    "tells whether an update was sent); watch and provision end with 0 on "
    "either.";

// "--timeout SECONDS", or the switch's name alone.
std::string OptionWithValue(const OptionRecord& option) {
  return Flag(option.name) + (option.valueName.empty() ? "" : " " + std::string(option.valueName));
}

bool InEither(const CommandRecord& command, Option option) {
  return command.either && (command.either->first == option || command.either->second == option);
}

}  // namespace

std::vector<std::string> Usage(const CommandRecord& command) {
  std::vector<std::string> words{std::string(kProgramName), std::string(command.name)};
  if (!command.operands.usage.empty()) words.emplace_back(command.operands.usage);
  if (command.either) {
    words.push_back("(" + Flag(OptionOf(command.either->first).name) + " | " +
                    Flag(OptionOf(command.either->second).name) + ")");
  }
  for (const Option id : command.options) {
    if (InEither(command, id)) continue;
    const OptionRecord& option = OptionOf(id);
    words.push_back("[" + OptionWithValue(option) + "]" + (option.repeatable ? "..." : ""));
  }
  return words;
}

std::string CommandHelp(const CommandRecord& command) {
  std::vector<std::string> usage = Usage(command);
  usage.insert(usage.begin(), "Usage:");
  std::string help = Wrapped(usage, 0, 4) + "\n" + Wrapped(command.summary) + "\n";
  if (command.operands.devices) help += Wrapped(kDeviceHelp) + "\n";
  help += "Options:\n";
  for (const Option id : command.options) {
    const OptionRecord& option = OptionOf(id);
    help += OptionLine(OptionWithValue(option), OptionHelp(option, command.formats));
  }
  return help + OptionLine(Flag(kHelpOption), "show this help") + "\n" + Wrapped(kExitHelp);
}

std::string GeneralHelp() {
  std::string help = "Usage: " + std::string(kProgramName) + " COMMAND [OPTIONS]\n\n" +
                     Wrapped("Finds the network appliances that answer on UDP port 1638, shows "
                             "their settings, sets them, and opens their web pages.") +
                     "\nCommands:\n";
  for (const CommandRecord& command : Commands()) help += "  " + Wrapped(Usage(command), 2, 6);
  return help + "\n" + Wrapped(kDeviceHelp) + "\n" +
         Wrapped(std::string(kProgramName) + " COMMAND " + Flag(kHelpOption) +
                 " tells more of each command; " + std::string(kProgramName) + " " +
                 Flag(kVersionOption) + " prints the version.") +
         "\n" + Wrapped(kExitHelp);
}

}  // namespace veltrane::cli
