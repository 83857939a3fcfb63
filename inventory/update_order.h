// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace veltrane {

// One device's update of a plan, as its IP address goes (host byte order).
struct AddressMove {
  std::optional<std::uint32_t> from;  // the address it holds now
  std::optional<std::uint32_t> to;    // the static address it is to have; none: it takes none
  std::uint32_t mask = 0;             // the mask it is to have, for an address on the way
};

// An update to send: the move's device is given `address` (its `to`, or a free address it
// holds on the way when `onTheWay`, its own update following later).
struct UpdateStep {
  std::size_t move = 0;
  std::optional<std::uint32_t> address;
  bool onTheWay = false;
};

// Moves that wait on each other in a ring (each wants the address the next holds), with no
// free address among the plan's for one of them on the way; in the order of the ring.
struct MoveCycle {
  std::vector<std::size_t> moves;
};

// An order of updates in which no two devices ever hold one address: a move whose address
// another move's device holds goes after that device moved; otherwise the moves keep their
// order. A ring goes through the highest address between the lowest and the highest the moves
// give out in its first move's subnet that no move and nothing in `held` (the other devices',
// the workstation's, the gateways and name servers) has. Moves without `to` keep
// their address as far as the others know.
std::variant<std::vector<UpdateStep>, MoveCycle> OrderMoves(const std::vector<AddressMove>& moves,
                                                            std::set<std::uint32_t> held);

}  // namespace veltrane
