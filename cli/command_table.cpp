// SPDX-License-Identifier: MIT
#include "cli/command_table.h"

#include <algorithm>
#include <limits>

#include "cli/commands.h"
#include "cli/option_values.h"

namespace veltrane::cli {

namespace {

void ReadDevice(std::string text, Invocation& into) { into.device = ReadDeviceKey(text); }
void ReadPlanDevice(std::string text, Invocation& into) {
  into.plan.devices.push_back(ReadDeviceKey(text));
}
void ReadPlanPath(std::string text, Invocation& into) { into.apply.path = std::move(text); }
void ReadProvisionPlan(std::string text, Invocation& into) { into.provision.path = std::move(text); }

const Operands kOneDevice{"DEVICE", 1, 1, true, Offer::Nothing, ReadDevice};

std::vector<CommandRecord> CommandRows() {
  using enum Option;
  return {
      {"list", Command::List,
       "Lists the devices that answer a discovery, in order of arrival: name, IP address, MAC "
       "address, web address and the interfaces each was heard on; with --details every field "
       "of each device's details query too, and whether it answered.",
       {OutputFormat::Table, OutputFormat::Csv, OutputFormat::Json, OutputFormat::OpenMetrics},
       {Format, Timeout, Expect, Target, Interface, Details, CheckWeb},
       std::nullopt, {}, RunList},
      {"show", Command::Show,
       "Shows a device's system information and network settings, every field of its two "
       "replies.",
       {OutputFormat::Table, OutputFormat::Json},
       {Format, Timeout, Target, Interface},
       std::nullopt, kOneDevice, RunShow},
      {"set", Command::Set,
       "Sends new network settings to a device: its current ones with the given values put over "
       "them. Prints the change, sends it, finds the device again and checks that it reports "
       "the new settings. A device that has them already is sent nothing.",
       {OutputFormat::Text, OutputFormat::Json},
       {Dhcp, Static, Ip, Mask, Gateway, Dns1, Dns2, DryRun, Force, Timeout, Target, Interface, Format},
       std::pair{Dhcp, Static}, kOneDevice, RunSet},
      {"web", Command::Web, "Prints the address of a device's web page, or opens it.",
       {},
       {Open, Target, Interface},
       std::nullopt, kOneDevice, RunWeb},
      {"plan", Command::Plan,
       "Writes a plan of network settings as CSV (mac,name,protocol,ip,mask,gateway,dns1,dns2), "
       "one row a device found, or a row each DEVICE named: its current settings, with the "
       "values given put over them. With --ip-range each device is static and takes the next "
       "address of the range. Edit the plan, then give it to apply.",
       {},
       {IpRange, PlanMask, PlanGateway, PlanDns1, PlanDns2, Order, Timeout, Target, Interface},
       std::nullopt,
       {"[DEVICE...]", 0, std::numeric_limits<std::size_t>::max(), true, Offer::Nothing,
        ReadPlanDevice},
       RunPlan},
      {"apply", Command::Apply,
       "Reads a plan that plan wrote, or any CSV with a mac column and any of the settings "
       "columns in any order (other columns passed over, an empty cell keeps the device's value), "
       "finds each device by its MAC address, and checks every row and the plan as a whole "
       "before anything is sent (a row whose force column says yes goes despite the findings "
       "about it alone). Then sends each row that differs from the device's settings, "
       "one by one, in an order in which no two devices hold one address, each checked again "
       "just before it goes out, and checks that the device reports the new ones; a line a row "
       "says how it went, and a summary ends the run.",
       {OutputFormat::Text, OutputFormat::Json, OutputFormat::Csv},
       {Format, DryRun, Force, KeepGoing, Timeout, Target, Interface},
       std::nullopt, {"PLAN", 1, 1, false, Offer::Files, ReadPlanPath}, RunApply},
      {"watch", Command::Watch,
       "Discovers the devices again and again and prints a line for each change: a device "
       "appeared, changed (which of name, IP address, web address and interfaces) or is gone, "
       "each with the time. SIGINT or SIGTERM ends it after the round under way.",
       {OutputFormat::Table, OutputFormat::Jsonl},
       {Format, Interval, GoneAfter, Timeout, Target, Interface},
       std::nullopt, {}, RunWatch},
      {"provision", Command::Provision,
       "Gives the devices of a plan their settings as they appear, until SIGINT or SIGTERM: "
       "each round it discovers, and sends each device whose settings differ from its row "
       "that row, one at a time, checked as apply checks it and confirmed. With --pool and "
       "--factory-address a device outside the plan that reports the factory address takes "
       "the next free address of the pool, for good. A failed update is tried again, a few "
       "times with growing waits; each update and its end go to the audit log.",
       {},
       {Pool, FactoryAddress, StateDir, AuditLog, MetricsFile, DryRun, Interval, Timeout, Target,
        Interface},
       std::nullopt, {"PLAN", 1, 1, false, Offer::Files, ReadProvisionPlan}, RunProvision},
  };
}

}  // namespace

bool CommandRecord::Takes(Option option) const {
  return std::find(options.begin(), options.end(), option) != options.end();
}

const std::vector<CommandRecord>& Commands() {
  static const std::vector<CommandRecord> commands = CommandRows();
  return commands;
}

const CommandRecord& CommandOf(Command command) {
  const auto& commands = Commands();
  return *std::find_if(commands.begin(), commands.end(),
                       [&](const CommandRecord& record) { return record.command == command; });
}

}  // namespace veltrane::cli
