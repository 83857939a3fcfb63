// SPDX-License-Identifier: MIT
#include "inventory/display_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace veltrane {

namespace {

// Well-formed UTF-8, by lead byte: how many continuation bytes follow, and the range the first
// of them lies in (the others lie in 0x80..0xBF). The ranges leave out overlong forms,
// surrogates and everything above U+10FFFF.
struct LeadByte {
  std::uint8_t first, last;
  int continuations;
  std::uint8_t secondLow, secondHigh;
};
constexpr LeadByte kLeadBytes[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F}, {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

// Shown as U+FFFD besides the control characters: the format characters (Unicode category
// Cf) and the line and paragraph separators (U+2028, U+2029). Inclusive ranges.
constexpr std::array<std::pair<char32_t, char32_t>, 21> kInvisible{{
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
}};

enum class Form { Utf8, Utf8CutAtEnd, NotUtf8 };

struct Decoded {
  std::vector<char32_t> codePoints;
  Form form = Form::Utf8;
};

Decoded DecodeUtf8(std::string_view text) {
  Decoded decoded;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead < 0x80) {
      decoded.codePoints.push_back(lead);
      ++i;
      continue;
    }
    const auto rule = std::find_if(std::begin(kLeadBytes), std::end(kLeadBytes),
                                   [&](const LeadByte& r) { return lead >= r.first && lead <= r.last; });
    if (rule == std::end(kLeadBytes)) return {{}, Form::NotUtf8};
    char32_t value = lead & (0x3Fu >> rule->continuations);
    for (int k = 1; k <= rule->continuations; ++k) {
      if (i + static_cast<std::size_t>(k) == text.size()) {
        decoded.form = Form::Utf8CutAtEnd;
        return decoded;
      }
      const auto next = static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]);
      const std::uint8_t low = k == 1 ? rule->secondLow : 0x80;
      const std::uint8_t high = k == 1 ? rule->secondHigh : 0xBF;
      if (next < low || next > high) return {{}, Form::NotUtf8};
      value = (value << 6) | (next & 0x3Fu);
    }
    decoded.codePoints.push_back(value);
    i += static_cast<std::size_t>(rule->continuations) + 1;
  }
  return decoded;
}

std::vector<char32_t> DecodeLatin1(std::string_view text) {
  std::vector<char32_t> codePoints;
  for (char byte : text) codePoints.push_back(static_cast<std::uint8_t>(byte));
  return codePoints;
}

void AppendUtf8(std::string& out, char32_t c) {
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (c < 0x80) {
    out += byte(c);
  } else if (c < 0x800) {
    out += byte(0xC0 | (c >> 6));
    out += byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += byte(0xE0 | (c >> 12));
    out += byte(0x80 | ((c >> 6) & 0x3F));
    out += byte(0x80 | (c & 0x3F));
  } else {
    out += byte(0xF0 | (c >> 18));
    out += byte(0x80 | ((c >> 12) & 0x3F));
    out += byte(0x80 | ((c >> 6) & 0x3F));
    out += byte(0x80 | (c & 0x3F));
  }
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool IsInvisible(char32_t c) {
  return std::any_of(kInvisible.begin(), kInvisible.end(),
                     [c](const auto& range) { return c >= range.first && c <= range.second; });
}

}  // namespace

std::string DisplayText(std::string_view deviceText, TextEnd end) {
  Decoded decoded = DecodeUtf8(deviceText);
  const bool utf8 = decoded.form == Form::Utf8 ||
                    (decoded.form == Form::Utf8CutAtEnd && end == TextEnd::AtFieldEnd);
  const std::vector<char32_t> codePoints =
      utf8 ? std::move(decoded.codePoints) : DecodeLatin1(deviceText);
  std::string shown;
  for (char32_t c : codePoints) AppendUtf8(shown, IsControl(c) || IsInvisible(c) ? U'\uFFFD' : c);
  return shown;
}

}  // namespace veltrane
