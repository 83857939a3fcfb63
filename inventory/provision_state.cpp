// SPDX-License-Identifier: MIT
#include "inventory/provision_state.h"

#include <algorithm>

#include "inventory/ipv4_address.h"
#include "inventory/mac_text.h"

namespace veltrane {

namespace {

constexpr std::string_view kHeading = "# veltrane-cli provision: pool addresses given, MAC and address\n";

}  // namespace

std::string StateText(const std::vector<PoolAssignment>& assignments) {
  std::string text(kHeading);
  for (const PoolAssignment& assignment : assignments) {
    text += MacText(assignment.mac) + " " + DottedQuad(assignment.address) + "\n";
  }
  return text;
}

std::variant<std::vector<PoolAssignment>, std::string> ReadState(std::string_view text) {
  std::vector<PoolAssignment> assignments;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return "line " + std::to_string(number) + " has no line end";
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.starts_with('#')) continue;
    const std::size_t blank = std::min(line.find(' '), line.size());
    const auto mac = ParseMac(line.substr(0, blank));
    const auto address = ParseDottedQuad(line.substr(std::min(blank + 1, line.size())));
    const std::string where = "line " + std::to_string(number);
    if (!mac || !address) return where + " is not a MAC address and an IPv4 address";
    const PoolAssignment assignment{*mac, *address};
    const bool seen = std::any_of(assignments.begin(), assignments.end(), [&](const PoolAssignment& a) {
      return a.mac == assignment.mac || a.address == assignment.address;
    });
    if (seen) return where + " gives a MAC address or an IPv4 address a second time";
    assignments.push_back(assignment);
  }
  return assignments;
}

}  // namespace veltrane
