// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "inventory/text_field.h"

namespace veltrane {

// Where a device text ends: at a zero byte inside its field, or at the field's end, where the
// device may have cut its last character in two.
enum class TextEnd { AtZero, AtFieldEnd };

// A device's text as the window shows it, in UTF-8: decoded as UTF-8 where the bytes are
// valid UTF-8, or would be but for a character cut at the field's end, which is then left
// out; else byte for byte as Latin-1. Control characters, format characters (bidi controls,
// zero-width and invisible characters, the soft hyphen), line and paragraph separators and
// the characters that show nothing (default-ignorable ones such as the Hangul fillers and
// variation selectors, the blank braille pattern, noncharacters) become U+FFFD, so the text
// reads in the order it was sent and nothing of it is invisible.
std::string DisplayText(std::string_view deviceText, TextEnd end);

template <std::size_t N>
std::string DisplayText(const TextField<N>& field) {
  const std::string_view text = field.text();
  return DisplayText(text, text.size() == N ? TextEnd::AtFieldEnd : TextEnd::AtZero);
}

// Text from outside the tool that a message quotes (a value on the command line, a file's
// name, a cell of a plan, an interface's name), between double quotes and shown by the rule
// above, so that no message carries a control character or an invisible one.
std::string QuotedText(std::string_view text);

// Terminal columns the UTF-8 text takes: two for a wide (East Asian) character, none for a
// combining mark or a control character, one for anything else, a byte that is not UTF-8
// included.
std::size_t DisplayWidth(std::string_view utf8);

}  // namespace veltrane
