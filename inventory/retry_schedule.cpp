// SPDX-License-Identifier: MIT
#include "inventory/retry_schedule.h"

#include <algorithm>

namespace veltrane {

bool RetrySchedule::Due(const MacAddress& mac, MonotonicTime now) const {
  const auto found = devices_.find(mac);
  if (found == devices_.end()) return true;
  return found->second.failures < policy_.attempts && now >= found->second.next;
}

bool RetrySchedule::Failed(const MacAddress& mac, MonotonicTime now, std::string reason) {
  Failing& failing = devices_[mac];
  ++failing.failures;
  failing.reason = std::move(reason);
  auto wait = policy_.firstWait;
  for (std::size_t i = 1; i < failing.failures; ++i) wait *= policy_.growth;
  failing.next = now + wait;
  return failing.failures >= policy_.attempts;
}

std::size_t RetrySchedule::Failures(const MacAddress& mac) const {
  const auto found = devices_.find(mac);
  return found == devices_.end() ? 0 : found->second.failures;
}

bool RetrySchedule::GivenUp(const MacAddress& mac) const { return Failures(mac) >= policy_.attempts; }

std::string RetrySchedule::Reason(const MacAddress& mac) const {
  const auto found = devices_.find(mac);
  return found == devices_.end() ? std::string() : found->second.reason;
}

std::size_t RetrySchedule::GivenUpCount() const {
  return static_cast<std::size_t>(std::count_if(devices_.begin(), devices_.end(), [&](const auto& device) {
    return device.second.failures >= policy_.attempts;
  }));
}

}  // namespace veltrane
