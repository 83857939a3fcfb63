// SPDX-License-Identifier: MIT
#include "cli/chosen_interfaces_socket_layer.h"

#include <algorithm>
#include <cerrno>

#include "inventory/device_rows.h"
#include "inventory/display_text.h"

namespace veltrane::cli {

namespace {

// The names, each once and shown as the list shows them, of the interfaces `keep` takes: the
// list holds an interface once for each of its addresses.
std::vector<std::string> NamesOf(const std::vector<LocalInterface>& interfaces,
                                 bool (*keep)(const LocalInterface&)) {
  std::vector<std::string> names;
  for (const LocalInterface& i : interfaces) {
    const std::string shown = DisplayText(i.name, TextEnd::AtZero);
    if (keep(i) && std::find(names.begin(), names.end(), shown) == names.end()) names.push_back(shown);
  }
  return names;
}

}  // namespace

std::optional<std::string> InterfaceChoiceRefusal(const std::vector<std::string>& names,
                                                  const std::vector<LocalInterface>& interfaces) {
  for (const std::string& name : names) {
    const auto named = [&](const LocalInterface& i) { return i.name == name; };
    const auto found = std::find_if(interfaces.begin(), interfaces.end(), named);
    // The names, the one given and the machine's own, shown as the list shows them.
    const std::string given = "--interface " + DisplayText(name, TextEnd::AtZero);
    if (found == interfaces.end()) {
      const auto known = NamesOf(interfaces, [](const LocalInterface&) { return true; });
      return given + ": no interface of that name has an IPv4 address" +
             (known.empty() ? std::string("; none here has one") : "; those that have one: " + JoinedInterfaces(known));
    }
    // An interface with several addresses is up or down as a whole.
    if (!found->up) {
      const auto up = NamesOf(interfaces, [](const LocalInterface& i) { return i.up; });
      return given + ": the interface " + QuotedText(name) + " is down" +
             (up.empty() ? std::string("; none here is up") : "; those that are up: " + JoinedInterfaces(up));
    }
  }
  return std::nullopt;
}

ChosenInterfacesSocketLayer::ChosenInterfacesSocketLayer(SocketLayer& next,
                                                         std::vector<std::string> names)
    : ForwardingSocketLayer(next), names_(std::move(names)),
      known_(Chosen(ForwardingSocketLayer::InterfacesSentFrom())) {}

std::vector<LocalInterface> ChosenInterfacesSocketLayer::Chosen(
    const std::vector<LocalInterface>& interfaces) const {
  std::vector<LocalInterface> chosen;
  std::copy_if(interfaces.begin(), interfaces.end(), std::back_inserter(chosen),
               [&](const LocalInterface& i) {
                 return std::find(names_.begin(), names_.end(), i.name) != names_.end();
               });
  return chosen;
}

bool ChosenInterfacesSocketLayer::IsChosen(InterfaceIndex index) const {
  return index != kNoInterface &&
         std::any_of(known_.begin(), known_.end(), [&](const LocalInterface& i) { return i.index == index; });
}

std::vector<LocalInterface> ChosenInterfacesSocketLayer::Interfaces() {
  known_ = Chosen(ForwardingSocketLayer::Interfaces());
  return known_;
}

const std::vector<LocalInterface>& ChosenInterfacesSocketLayer::InterfacesSentFrom() {
  known_ = Chosen(ForwardingSocketLayer::InterfacesSentFrom());
  return known_;
}

bool ChosenInterfacesSocketLayer::SendTo(SocketHandle socket, std::span<const std::uint8_t> datagram,
                                         Ipv4Endpoint destination, InterfaceIndex interfaceIndex) {
  if (IsChosen(interfaceIndex)) {
    return ForwardingSocketLayer::SendTo(socket, datagram, destination, interfaceIndex);
  }
  // Where the exchange leaves the way to the system, it goes out on each chosen interface
  // instead: a loopback or point-to-point one too, since the user named it.
  bool sent = false;
  std::vector<InterfaceIndex> sentOn;
  for (const LocalInterface& interface : Interfaces()) {
    if (!interface.up || interface.index == kNoInterface ||
        std::find(sentOn.begin(), sentOn.end(), interface.index) != sentOn.end()) {
      continue;
    }
    sentOn.push_back(interface.index);
    sent = ForwardingSocketLayer::SendTo(socket, datagram, destination, interface.index) || sent;
  }
  return sent;
}

ConnectionStart ChosenInterfacesSocketLayer::StartConnect(Ipv4Endpoint destination, InterfaceIndex interfaceIndex) {
  // Left to the routes, it might leave on any interface.
  if (!IsChosen(interfaceIndex)) return {kNoSocket, ENETUNREACH};
  return ForwardingSocketLayer::StartConnect(destination, interfaceIndex);
}

std::optional<Received> ChosenInterfacesSocketLayer::Receive(SocketHandle socket,
                                                             std::span<std::uint8_t> buffer) {
  // Every datagram taken leaves the queue, so this ends when it is empty.
  while (const auto received = ForwardingSocketLayer::Receive(socket, buffer)) {
    if (IsChosen(received->interfaceIndex)) return received;
  }
  return std::nullopt;
}

}  // namespace veltrane::cli
