// SPDX-License-Identifier: MIT
#include "inventory/display_text.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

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

// One character read from the start of a text: whole, cut by the text's end, or not UTF-8.
struct Sequence {
  enum Kind { Whole, Cut, Invalid } kind;
  char32_t value;
  std::size_t length;  // bytes of a whole character
};

Sequence ReadSequence(std::string_view text) {
  const auto lead = static_cast<std::uint8_t>(text[0]);
  if (lead < 0x80) return {Sequence::Whole, lead, 1};
  const auto rule =
      std::find_if(std::begin(kLeadBytes), std::end(kLeadBytes),
                   [&](const LeadByte& r) { return lead >= r.first && lead <= r.last; });
  if (rule == std::end(kLeadBytes)) return {Sequence::Invalid, 0, 0};
  char32_t value = lead & (0x3Fu >> rule->continuations);
  for (int k = 1; k <= rule->continuations; ++k) {
    const auto at = static_cast<std::size_t>(k);
    if (at == text.size()) return {Sequence::Cut, 0, 0};
    const auto next = static_cast<std::uint8_t>(text[at]);
    const std::uint8_t low = k == 1 ? rule->secondLow : 0x80;
    const std::uint8_t high = k == 1 ? rule->secondHigh : 0xBF;
    if (next < low || next > high) return {Sequence::Invalid, 0, 0};
    value = (value << 6) | (next & 0x3Fu);
  }
  return {Sequence::Whole, value, static_cast<std::size_t>(rule->continuations) + 1};
}

// Unicode's general categories that are shown as U+FFFD: controls, format characters, and
// the line and paragraph separators.
constexpr utf8proc_category_t kReplacedCategories[] = {
    UTF8PROC_CATEGORY_CC, UTF8PROC_CATEGORY_CF, UTF8PROC_CATEGORY_ZL, UTF8PROC_CATEGORY_ZP};

// A braille cell without dots: a symbol by its category, but it shows nothing.
constexpr char32_t kBlankBraillePattern = U'\u2800';

// The 66 code points Unicode keeps out of interchange for good: U+FDD0..U+FDEF and the last
// two of every plane.
bool IsNoncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// `ignorable` is Unicode's default-ignorable property, which renderers draw as nothing: the
// Hangul fillers, the variation selectors and the like, most format characters too.
bool ShownAsReplacement(char32_t c) {
  const utf8proc_property_t* property = utf8proc_get_property(static_cast<utf8proc_int32_t>(c));
  return std::find(std::begin(kReplacedCategories), std::end(kReplacedCategories),
                   property->category) != std::end(kReplacedCategories) ||
         property->ignorable || c == kBlankBraillePattern || IsNoncharacter(c);
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Printable ASCII is shown as it came and needs no decoding: the common case by far.
bool IsPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::string Latin1Text(std::string_view text) {
  std::string shown;
  shown.reserve(text.size() * 2);
  for (const char byte : text) {
    const auto c = static_cast<std::uint8_t>(byte);
    if (ShownAsReplacement(c)) {
      shown += kReplacement;
    } else if (c < 0x80) {
      shown += byte;
    } else {
      shown += static_cast<char>(0xC0 | (c >> 6));
      shown += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return shown;
}

}  // namespace

std::string DisplayText(std::string_view deviceText, TextEnd end) {
  if (IsPrintableAscii(deviceText)) return std::string(deviceText);
  std::string shown;
  shown.reserve(deviceText.size());
  for (std::size_t i = 0; i < deviceText.size();) {
    const Sequence read = ReadSequence(deviceText.substr(i));
    if (read.kind == Sequence::Cut && end == TextEnd::AtFieldEnd) break;
    if (read.kind != Sequence::Whole) return Latin1Text(deviceText);
    shown += ShownAsReplacement(read.value) ? kReplacement : deviceText.substr(i, read.length);
    i += read.length;
  }
  return shown;
}

std::string QuotedText(std::string_view text) {
  return "\"" + DisplayText(text, TextEnd::AtZero) + "\"";
}

std::size_t DisplayWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const Sequence read = ReadSequence(utf8.substr(i));
    // A terminal shows a byte that starts no character as one replacement mark.
    if (read.kind != Sequence::Whole) {
      ++width;
      ++i;
      continue;
    }
    const int columns = utf8proc_charwidth(static_cast<utf8proc_int32_t>(read.value));
    width += static_cast<std::size_t>(columns);
    i += read.length;
  }
  return width;
}

}  // namespace veltrane
