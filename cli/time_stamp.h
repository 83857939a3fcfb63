// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>

namespace veltrane::cli {

// ISO 8601 local time to the second with the offset from UTC: "2026-03-01T14:05:09+01:00".
std::string LocalTimeStamp(std::chrono::system_clock::time_point time);

}  // namespace veltrane::cli
