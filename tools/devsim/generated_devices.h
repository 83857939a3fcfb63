// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

#include "device.h"

namespace devsim {

inline constexpr std::size_t kMaxGeneratedDevices = 100'000;

// `count` distinct devices (names, MACs and addresses all differ), alternating between the
// two discovery forms; for benches that need many devices answering at once.
std::vector<Device> GenerateDevices(std::size_t count);

}  // namespace devsim
