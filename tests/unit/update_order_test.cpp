// SPDX-License-Identifier: MIT
// The order of a plan's updates: no two devices ever on one address, a ring through a free
// address of its subnet, and a ring with none refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "inventory/update_order.h"

namespace veltrane {
namespace {

constexpr std::uint32_t kSubnet = 0x0A000000;  // 10.0.0.0
constexpr std::uint32_t kSlash24 = 0xFFFFFF00;

AddressMove Move(std::uint32_t from, std::uint32_t to, std::uint32_t mask = kSlash24) {
  return {kSubnet | from, kSubnet | to, mask};
}

// Steps written as "move:host" and "move:host~" for one on the way (10.0.0.host).
std::vector<std::string> Written(const std::vector<UpdateStep>& steps) {
  std::vector<std::string> written;
  for (const UpdateStep& step : steps) {
    written.push_back(std::to_string(step.move) + ":" +
                      (step.address ? std::to_string(*step.address - kSubnet) : "-") + (step.onTheWay ? "~" : ""));
  }
  return written;
}

struct OrderCase {
  const char* name;
  std::vector<AddressMove> moves;
  std::vector<std::uint32_t> held;  // hosts of 10.0.0.0/24 outside the plan
  std::vector<std::string> steps;
  friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

class UpdateOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(UpdateOrder, neverPutsTwoDevicesOnOneAddress) {
  const OrderCase& c = GetParam();
  std::set<std::uint32_t> held;
  for (const std::uint32_t host : c.held) held.insert(kSubnet | host);

  const auto ordered = OrderMoves(c.moves, held);

  ASSERT_TRUE(std::holds_alternative<std::vector<UpdateStep>>(ordered));
  const auto& steps = std::get<std::vector<UpdateStep>>(ordered);
  EXPECT_EQ(Written(steps), c.steps);
  // Played out, no address is ever held twice and every move ends where it was to.
  std::map<std::size_t, std::optional<std::uint32_t>> at;
  for (std::size_t i = 0; i < c.moves.size(); ++i) at[i] = c.moves[i].from;
  for (const UpdateStep& step : steps) {
    for (const auto& [other, address] : at) {
      if (other != step.move && step.address) {
        EXPECT_NE(address, step.address) << "move " << step.move;
      }
    }
    at[step.move] = step.address;
  }
  for (std::size_t i = 0; i < c.moves.size(); ++i) EXPECT_EQ(at[i], c.moves[i].to);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpdateOrder,
    ::testing::Values(
        OrderCase{"independentKeepTheirOrder", {Move(10, 20), Move(11, 21)}, {}, {"0:20", "1:21"}},
        OrderCase{"shiftGoesFromTheFreeEnd", {Move(1, 2), Move(2, 3), Move(3, 4)}, {}, {"2:4", "1:3", "0:2"}},
        // The plan gives out .1 to .6; .5 is another device's, so the swap passes through .4.
        OrderCase{"swapThroughTheTopFreeAddressOfThePlan",
                  {Move(1, 2), Move(2, 1), Move(10, 6)},
                  {5},
                  {"2:6", "0:4~", "1:1", "0:2"}},
        OrderCase{"ringOfThree", {Move(1, 2), Move(2, 3), Move(3, 1), Move(7, 8)}, {}, {"3:8", "0:6~", "2:1", "1:3", "0:2"}},
        OrderCase{"aRowWithoutAddressGoesInItsPlace",
                  {Move(1, 2), AddressMove{kSubnet | 5, std::nullopt, 0}, Move(2, 3)},
                  {},
                  {"1:-", "2:3", "0:2"}}),
    [](const auto& test) { return std::string(test.param.name); });

// Two devices swap, and the plan gives out no address beyond theirs: nothing beyond the plan's
// addresses is taken on the way, where a router or a host that does not answer may be.
TEST(UpdateOrderRing, withNoFreeAddressOfThePlanIsRefused) {
  const auto ordered = OrderMoves({Move(1, 2), Move(2, 1)}, {});

  ASSERT_TRUE(std::holds_alternative<MoveCycle>(ordered));
  EXPECT_THAT(std::get<MoveCycle>(ordered).moves, ::testing::ElementsAre(0, 1));
}

// Two devices of a /30 swap: its only two usable addresses are theirs.
TEST(UpdateOrderRing, withNoFreeAddressIsRefusedNamingTheRing) {
  const std::uint32_t slash30 = 0xFFFFFFFC;
  const auto ordered = OrderMoves({Move(9, 9), Move(1, 2, slash30), Move(2, 1, slash30)}, {});

  ASSERT_TRUE(std::holds_alternative<MoveCycle>(ordered));
  EXPECT_THAT(std::get<MoveCycle>(ordered).moves, ::testing::ElementsAre(1, 2));
}

}  // namespace
}  // namespace veltrane
