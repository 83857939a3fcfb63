// SPDX-License-Identifier: MIT
#include "inventory/address_pool.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace veltrane {
namespace {

// Checks which address AddressPool::Take gives a device: one it was assigned before, else the
// first that is neither assigned to another device nor reported as held by the callback. Each test
// builds a pool from a range and its earlier assignments, then reads the results of Take and the
// list in assignments().
constexpr MacAddress kA{2, 0, 0, 0, 0, 1};
constexpr MacAddress kB{2, 0, 0, 0, 0, 2};
constexpr MacAddress kC{2, 0, 0, 0, 0, 3};
constexpr std::uint32_t kFirst = 0x0A00000A;  // 10.0.0.10
const AddressRange kThree{kFirst, kFirst + 2};

// The addresses other devices hold.
std::function<bool(std::uint32_t)> Held(std::set<std::uint32_t> held) {
  return [held = std::move(held)](std::uint32_t address) { return held.contains(address); };
}

TEST(AddressPool, givesTheFirstAddressNoDeviceHoldsAndNoOtherWasGiven) {
  AddressPool pool(kThree, {});
  // Another device holds the first address already.
  const auto a = pool.Take(kA, Held({kFirst}));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->address, kFirst + 1);
  EXPECT_TRUE(a->fresh);
  const auto b = pool.Take(kB, Held({}));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->address, kFirst) << "free again, and never given";
  EXPECT_EQ(pool.assignments(), (std::vector<PoolAssignment>{{kA, kFirst + 1}, {kB, kFirst}}));
}

TEST(AddressPool, aDeviceKeepsItsAddressEvenWhereItHoldsItNow) {
  AddressPool pool(kThree, {{kA, kFirst + 2}});
  // The device reports the address it was given: that is no reason to give it another.
  const auto again = pool.Take(kA, Held({kFirst + 2}));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->address, kFirst + 2);
  EXPECT_FALSE(again->fresh);
  EXPECT_EQ(pool.Take(kB, Held({}))->address, kFirst);
  EXPECT_EQ(pool.Take(kB, Held({}))->address, kFirst) << "asked twice, given once";
  EXPECT_EQ(pool.assignments().size(), 2u);
}

TEST(AddressPool, aPoolUsedUpGivesNothing) {
  AddressPool pool({kFirst, kFirst}, {{kA, kFirst}});
  // No device holds the address here; its assignment to kA is enough to keep it from kB.
  EXPECT_FALSE(pool.Take(kB, Held({})));
  EXPECT_FALSE(pool.Take(kC, Held({})));
  // A Take that fails leaves no assignment behind.
  EXPECT_EQ(pool.assignments().size(), 1u);
}

}  // namespace
}  // namespace veltrane
