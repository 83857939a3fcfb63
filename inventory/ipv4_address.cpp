// SPDX-License-Identifier: MIT
#include "inventory/ipv4_address.h"

#include <algorithm>
#include <vector>

namespace veltrane {

namespace {

// Turns dotted IPv4 text into a number in host byte order and back. The parsers share one path:
// the text is split at its dots, there must be four fields, and each is checked and shifted in
// from the left. They differ in whether leading zeros are refused or read as decimal, and in
// whether surrounding blanks are trimmed first. The check for an unfinished address uses the same
// splitting and field rules but accepts empty fields.
constexpr std::size_t kFields = 4;
constexpr std::string_view kBlanks = " \t\r\n";

enum class LeadingZeros { Refused, Decimal };

std::optional<std::uint32_t> Octet(std::string_view field, LeadingZeros zeros = LeadingZeros::Refused) {
  // Three digits at most keep the value at 999 or below, so the sum cannot overflow before the
  // range check.
  if (field.empty() || field.size() > 3) return std::nullopt;
  // A lone "0" passes; "00" and "010" do not.
  if (zeros == LeadingZeros::Refused && field.size() > 1 && field[0] == '0') return std::nullopt;
  std::uint32_t value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value > 255) return std::nullopt;
  return value;
}

// Keeps empty fields, so "10.1.." gives "10", "1", "" and "", and an empty text gives one empty
// field. The views point into the caller's text.
std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (std::size_t dot; (dot = text.find('.')) != std::string_view::npos; text.remove_prefix(dot + 1)) {
    fields.push_back(text.substr(0, dot));
  }
  fields.push_back(text);
  return fields;
}

std::optional<std::uint32_t> Quad(std::string_view text, LeadingZeros zeros) {
  const std::vector<std::string_view> fields = Fields(text);
  if (fields.size() != kFields) return std::nullopt;
  std::uint32_t address = 0;
  for (std::string_view field : fields) {
    const auto octet = Octet(field, zeros);
    if (!octet) return std::nullopt;
    address = address << 8 | *octet;
  }
  return address;
}

}  // namespace

std::optional<std::uint32_t> ParseDottedQuad(std::string_view text) {
  return Quad(text, LeadingZeros::Refused);
}

std::optional<std::uint32_t> ParseReportedAddress(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::nullopt;
  return Quad(text.substr(first, text.find_last_not_of(kBlanks) + 1 - first), LeadingZeros::Decimal);
}

bool IsPartialDottedQuad(std::string_view text) {
  const std::vector<std::string_view> fields = Fields(text);
  const auto filled = std::count_if(fields.begin(), fields.end(),
                                    [](std::string_view field) { return !field.empty(); });
  // Four filled fields make a finished address, not a partial one. An empty text is partial, with
  // one empty field.
  return fields.size() <= kFields && static_cast<std::size_t>(filled) < kFields &&
         std::all_of(fields.begin(), fields.end(), [](std::string_view field) {
           return field.empty() || Octet(field).has_value();
         });
}

std::string DottedQuad(std::uint32_t address) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (!text.empty()) text += '.';
    text += std::to_string(address >> shift & 0xFF);
  }
  return text;
}

std::optional<std::string> DottedQuad(std::string_view text) {
  const auto address = Quad(text, LeadingZeros::Decimal);
  if (!address) return std::nullopt;
  return DottedQuad(*address);
}

}  // namespace veltrane
