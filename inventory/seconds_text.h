// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>

namespace veltrane {

// A span in seconds as decimal text, to whole milliseconds and without trailing zeros:
// "2", "0.5", "1.25". The unit is the caller's to add.
std::string Seconds(std::chrono::milliseconds span);

}  // namespace veltrane
