// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltrane {

// One field of a device's details: the window's caption for it (where the window shows it),
// the key in JSON, and its text as the window shows it. A number also has its value, which
// JSON gives as a number.
struct DetailField {
  std::string_view caption;
  std::string_view key;
  std::string text;
  std::optional<int> number;
};

}  // namespace veltrane
