// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane::cli {

// The help's lines hold at most this many characters; an option's description starts in
// this column.
inline constexpr std::size_t kHelpWidth = 79;
inline constexpr std::size_t kOptionColumn = 22;

// `words` joined into lines of at most kHelpWidth, `start` characters of the first line
// taken already; the lines after it start with `indent` spaces. A word longer than a line
// stands alone on its line.
std::string Wrapped(const std::vector<std::string>& words, std::size_t start = 0,
                    std::size_t indent = 0);
// The same for a text whose words are separated by single spaces.
std::string Wrapped(std::string_view text, std::size_t start = 0, std::size_t indent = 0);

// An option's lines: "  --name VALUE", then its description from kOptionColumn on (or two
// spaces after a longer name), wrapped to that column.
std::string OptionLine(const std::string& name, const std::string& description);

}  // namespace veltrane::cli
