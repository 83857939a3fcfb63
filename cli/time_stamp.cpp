// SPDX-License-Identifier: MIT
#include "cli/time_stamp.h"

#include <array>
#include <ctime>

namespace veltrane::cli {

std::string LocalTimeStamp(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&seconds, &local);
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string stamp(text.data(), length);
  // strftime writes the offset as +hhmm; the extended form of the date wants +hh:mm.
  if (stamp.size() >= 5) stamp.insert(stamp.size() - 2, ":");
  return stamp;
}

}  // namespace veltrane::cli
