// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/forwarding_socket_layer.h"

namespace veltrane::cli {

// Why `names` cannot be worked on, or nothing when each is an IPv4 interface that is up.
std::optional<std::string> InterfaceChoiceRefusal(const std::vector<std::string>& names,
                                                  const std::vector<LocalInterface>& interfaces);

// Keeps the exchange to the interfaces the user named: what is sent goes out on them alone,
// a broadcast once on each, and a datagram that came in on any other is never taken. The
// interfaces reported are theirs alone, so rows and notices name no other. A connection is
// made through a chosen interface alone.
class ChosenInterfacesSocketLayer final : public ForwardingSocketLayer {
 public:
  ChosenInterfacesSocketLayer(SocketLayer& next, std::vector<std::string> names);

  ConnectionStart StartConnect(Ipv4Endpoint destination, InterfaceIndex interfaceIndex) override;
  bool SendTo(SocketHandle socket, std::span<const std::uint8_t> datagram,
              Ipv4Endpoint destination, InterfaceIndex interfaceIndex) override;
  std::optional<Received> Receive(SocketHandle socket, std::span<std::uint8_t> buffer) override;
  std::vector<LocalInterface> Interfaces() override;
  const std::vector<LocalInterface>& InterfacesSentFrom() override;

 private:
  std::vector<LocalInterface> Chosen(const std::vector<LocalInterface>& interfaces) const;
  bool IsChosen(InterfaceIndex index) const;

  std::vector<std::string> names_;
  // The chosen interfaces as the latest lookup found them.
  std::vector<LocalInterface> known_;
};

}  // namespace veltrane::cli
