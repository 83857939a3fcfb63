// SPDX-License-Identifier: MIT
#include "inventory/display_text.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace veltrane {

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> codePoints;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2
                      : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) return std::nullopt;
    const auto trailing = static_cast<std::size_t>(extra);
    if (i + trailing >= text.size()) return std::nullopt;
    auto value = static_cast<char32_t>(extra == 0 ? lead : lead & (0x3F >> extra));
    for (std::size_t k = 1; k <= trailing; ++k) {
      const auto next = static_cast<std::uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      value = (value << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return std::nullopt;
    }
    codePoints.push_back(value);
    i += trailing + 1;
  }
  return codePoints;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::string DisplayText(std::string_view deviceText) {
  auto codePoints = DecodeUtf8(deviceText);
  if (!codePoints) {
    codePoints.emplace();
    for (char byte : deviceText) codePoints->push_back(static_cast<std::uint8_t>(byte));
  }
  std::string shown;
  for (char32_t c : *codePoints) AppendUtf8(shown, IsControl(c) ? U'\uFFFD' : c);
  return shown;
}

}  // namespace veltrane
