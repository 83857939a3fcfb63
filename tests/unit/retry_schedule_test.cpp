// SPDX-License-Identifier: MIT
#include "inventory/retry_schedule.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

using namespace std::chrono_literals;

// Drives the schedule with times the test passes in, so nothing sleeps. Failed records an attempt
// and sets the next due time, which Due then compares with the time given; Reappeared and
// Succeeded wipe what Failed stored.
constexpr MacAddress kA{2, 0, 0, 0, 0, 1};
constexpr MacAddress kB{2, 0, 0, 0, 0, 2};
const MonotonicTime kStart{};

TEST(RetrySchedule, waitsLongerAfterEachFailureThenGivesUp) {
  // Three attempts, a first wait of 100 ms, each later wait doubled: failing at 0 makes the device
  // due at 100 ms, failing again at 100 ms makes it due at 100 + 200 = 300 ms.
  RetrySchedule retries({3, 100ms, 2});
  EXPECT_TRUE(retries.Due(kA, kStart));
  EXPECT_FALSE(retries.Failed(kA, kStart, "refused"));
  EXPECT_FALSE(retries.Due(kA, kStart + 99ms));
  EXPECT_TRUE(retries.Due(kA, kStart + 100ms));
  EXPECT_FALSE(retries.Failed(kA, kStart + 100ms, "refused"));
  EXPECT_FALSE(retries.Due(kA, kStart + 299ms)) << "the second wait is twice the first";
  EXPECT_TRUE(retries.Due(kA, kStart + 300ms));
  EXPECT_EQ(retries.WaitingCount(), 1u);
  // Failed returns true just for the failure that gives the device up, which also moves it from
  // the waiting count to the other.
  EXPECT_TRUE(retries.Failed(kA, kStart + 300ms, "no answer")) << "the third attempt was the last";
  EXPECT_TRUE(retries.GivenUp(kA));
  EXPECT_FALSE(retries.Due(kA, kStart + 1h));
  EXPECT_EQ(retries.Reason(kA), "no answer");
  EXPECT_EQ(retries.GivenUpCount(), 1u);
  EXPECT_EQ(retries.WaitingCount(), 0u);
  EXPECT_TRUE(retries.Due(kB, kStart)) << "another device is not held back";
}

TEST(RetrySchedule, aDeviceFoundAgainOrConfirmedStartsAfresh) {
  RetrySchedule retries({2, 100ms, 2});
  retries.Failed(kA, kStart, "refused");
  retries.Failed(kA, kStart + 100ms, "refused");
  ASSERT_TRUE(retries.GivenUp(kA));
  retries.Reappeared(kA);
  // Due at the very time of the last failure: no wait is left over.
  EXPECT_TRUE(retries.Due(kA, kStart + 100ms));
  EXPECT_EQ(retries.Failures(kA), 0u);
  EXPECT_FALSE(retries.Failed(kA, kStart + 100ms, "refused")) << "two attempts again";
  retries.Succeeded(kA);
  EXPECT_EQ(retries.WaitingCount(), 0u);
  EXPECT_EQ(retries.Reason(kA), "");
}

}  // namespace
}  // namespace veltrane
