// SPDX-License-Identifier: MIT
#include "testing/devsim_log.h"

#include <algorithm>
#include <regex>

namespace veltrane::e2e {

std::optional<LoggedDatagram> ParseLogLine(std::string_view line) {
  static const std::regex kLine(
      R"(from=(\S+) to=(\S+) bytes=((?:[0-9a-f]{2})*)(?: ignored=(\S+))?(?: updated=(\S+))?)");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_match(line.begin(), line.end(), match, kLine)) return std::nullopt;
  // A group that took no part in the match yields an empty string, so a line without ignored=
  // leaves that field empty.
  LoggedDatagram logged{match[1].str(), match[2].str(), {}, match[4].str()};
  const std::string updated = match[5].str();
  // For "a,b" the first comma is at 1 and start moves to 2; then none is found, min gives the size
  // 3, and start becomes 4, ending the loop.
  for (std::size_t start = 0; start < updated.size();) {
    const std::size_t comma = std::min(updated.find(',', start), updated.size());
    logged.updated.push_back(updated.substr(start, comma - start));
    start = comma + 1;
  }
  const std::string hex = match[3].str();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    logged.bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return logged;
}

}  // namespace veltrane::e2e
