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

// The usual causes, after who was asked. The window's empty list names the firewall alone, as
// it always has; the command line names the reverse-path filter too, which drops a device on
// an address no route leads back to, such as a factory address on a cable without a default
// route.
constexpr const char* kWindowCauses = "a firewall must let them in";
constexpr const char* kCommandLineCauses =
    "a firewall must let them in and the reverse-path filter must not drop them";

// `where` is empty or starts with a blank.
std::string Notice(const std::string& where, std::chrono::milliseconds wait, const char* causes) {
  const char* const unit = wait == std::chrono::seconds(1) ? " second" : " seconds";
  return "No device answered" + where + " within " + Seconds(wait) + unit + ".\n" +
         "Replies come from UDP port " + std::to_string(DEVICE_PORT) + "; " + causes +
         " (see TROUBLESHOOTING in man veltrane).";
}

std::string OnInterfaces(const std::vector<std::string>& interfaceNames) {
  return interfaceNames.empty() ? "" : " on " + JoinedInterfaces(interfaceNames);
}

}  // namespace

// Names the interfaces BroadcastInterfaces picks, or, when it picks none, the loopback interfaces
// that are up.
std::vector<std::string> AskedInterfaceNames(const std::vector<LocalInterface>& interfaces) {
  std::vector<std::string> names;
  for (const LocalInterface& carrier : BroadcastInterfaces(interfaces)) names.push_back(carrier.name);
  if (names.empty()) {
    for (const LocalInterface& interface : interfaces) {
      // Several entries may carry one name, which is listed once. The comparison uses the raw
      // names, before they are made displayable.
      if (interface.up && interface.loopback &&
          std::find(names.begin(), names.end(), interface.name) == names.end()) {
        names.push_back(interface.name);
      }
    }
  }
  // An interface's name is text the tool did not write either.
  for (std::string& name : names) name = DisplayText(name, TextEnd::AtZero);
  // With AtZero, a name ending in an incomplete UTF-8 character is shown as Latin-1 throughout
  // instead of losing that character.
  return names;
}

std::string NoDeviceNotice(const std::vector<std::string>& interfaceNames,
                           std::chrono::milliseconds wait) {
  return Notice(OnInterfaces(interfaceNames), wait, kCommandLineCauses);
}

std::string NoDeviceNotice(std::uint32_t askedAddress, std::chrono::milliseconds wait) {
  return Notice(" at " + DottedQuad(askedAddress), wait, kCommandLineCauses);
}

std::string DiscoveryEndNotice(ListOutcome outcome, const std::vector<std::string>& interfaceNames,
                               std::chrono::milliseconds wait) {
  // What went wrong, in the words of the message it showed where there was one. A switch, so
  // that an outcome without a notice draws a warning.
  std::string failure;
  switch (outcome) {
    case ListOutcome::Listed: return Notice(OnInterfaces(interfaceNames), wait, kWindowCauses);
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
