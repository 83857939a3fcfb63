// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>

#include "protocol/datagram.h"
#include "protocol/socket_layer.h"

namespace veltrane {

// How often an update that failed is tried again: `attempts` in all, the wait before each
// next one `growth` times the one before, starting at `firstWait`.
struct RetryPolicy {
  std::size_t attempts = 4;
  std::chrono::milliseconds firstWait{15'000};
  unsigned growth = 2;
};

// The devices whose updates failed, when each may be tried again, and those given up.
class RetrySchedule {
 public:
  explicit RetrySchedule(RetryPolicy policy) : policy_(policy) {}

  // Whether the device's update may go out at `now`: it never failed, or its wait is over
  // and it was not given up.
  bool Due(const MacAddress& mac, MonotonicTime now) const;
  // Notes an attempt that failed for `reason`; true when it was the last allowed and the
  // device is now given up.
  bool Failed(const MacAddress& mac, MonotonicTime now, std::string reason);
  // The device has its settings: it starts afresh.
  void Succeeded(const MacAddress& mac) { devices_.erase(mac); }
  // The device was found again after it had gone: one given up is tried again, afresh.
  void Reappeared(const MacAddress& mac) { Succeeded(mac); }

  // Failed attempts since the device last started afresh.
  std::size_t Failures(const MacAddress& mac) const;
  bool GivenUp(const MacAddress& mac) const;
  // Why the last attempt failed; empty for a device that did not fail.
  std::string Reason(const MacAddress& mac) const;
  std::size_t GivenUpCount() const;
  // Devices that failed and are to be tried again.
  std::size_t WaitingCount() const { return devices_.size() - GivenUpCount(); }

 private:
  struct Failing {
    std::size_t failures = 0;
    MonotonicTime next{};
    std::string reason;
  };

  RetryPolicy policy_;
  std::map<MacAddress, Failing> devices_;
};

}  // namespace veltrane
