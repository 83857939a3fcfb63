// SPDX-License-Identifier: MIT
#include "inventory/no_device_notice.h"

#include <algorithm>

#include "inventory/device_rows.h"
#include "inventory/ipv4_address.h"
#include "inventory/display_text.h"
#include "inventory/seconds_text.h"
#include "protocol/constants.h"

namespace veltrane {

namespace {

// `where` is empty or starts with a blank.
std::string Notice(const std::string& where, std::chrono::milliseconds wait) {
  const char* const unit = wait == std::chrono::seconds(1) ? " second" : " seconds";
  return "No device answered" + where + " within " + Seconds(wait) + unit + ".\n" +
         "Replies come from UDP port " + std::to_string(DEVICE_PORT) +
         "; a firewall must let them in (see TROUBLESHOOTING in man veltrane).";
}

}  // namespace

std::vector<std::string> AskedInterfaceNames(const std::vector<LocalInterface>& interfaces) {
  std::vector<std::string> names;
  for (const LocalInterface& carrier : BroadcastInterfaces(interfaces)) names.push_back(carrier.name);
  if (names.empty()) {
    for (const LocalInterface& interface : interfaces) {
      if (interface.up && interface.loopback &&
          std::find(names.begin(), names.end(), interface.name) == names.end()) {
        names.push_back(interface.name);
      }
    }
  }
  // An interface's name is text the tool did not write either.
  for (std::string& name : names) name = DisplayText(name, TextEnd::AtZero);
  return names;
}

std::string NoDeviceNotice(const std::vector<std::string>& interfaceNames,
                           std::chrono::milliseconds wait) {
  return Notice(interfaceNames.empty() ? "" : " on " + JoinedInterfaces(interfaceNames), wait);
}

std::string NoDeviceNotice(std::uint32_t askedAddress, std::chrono::milliseconds wait) {
  return Notice(" at " + DottedQuad(askedAddress), wait);
}

std::string DiscoveryEndNotice(ListOutcome outcome, const std::vector<std::string>& interfaceNames,
                               std::chrono::milliseconds wait) {
  // What went wrong, in the words of the message it showed where there was one. A switch, so
  // that an outcome without a notice draws a warning.
  std::string failure;
  switch (outcome) {
    case ListOutcome::Listed: return NoDeviceNotice(interfaceNames, wait);
    case ListOutcome::NetworkFailed:
      failure = "network communication failed (the message shown said with which error)";
      break;
    case ListOutcome::ServerSocketFailed:
      failure = "creating its server socket failed, and no request was sent";
      break;
    case ListOutcome::NotSent:
      failure = "its request could not be sent" +
                (interfaceNames.empty() ? "" : " on " + JoinedInterfaces(interfaceNames));
      break;
  }
  return "The discovery failed: " + failure + ".\nSee TROUBLESHOOTING in man veltrane.";
}

}  // namespace veltrane
