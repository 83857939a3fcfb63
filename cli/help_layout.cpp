// SPDX-License-Identifier: MIT
#include "cli/help_layout.h"

#include <algorithm>

namespace veltrane::cli {

std::string Wrapped(const std::vector<std::string>& words, std::size_t start, std::size_t indent) {
  std::string wrapped;
  std::size_t column = start;
  bool lineHasWord = false;  // a word on the line needs a space before the next
  for (const std::string& word : words) {
    if (lineHasWord && column + 1 + word.size() > kHelpWidth) {
      wrapped += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (lineHasWord) {
      wrapped += ' ';
      ++column;
    }
    wrapped += word;
    column += word.size();
    lineHasWord = true;
  }
  return wrapped + "\n";
}

std::string Wrapped(std::string_view text, std::size_t start, std::size_t indent) {
  std::vector<std::string> words;
  for (std::size_t end; !text.empty(); text.remove_prefix(std::min(end + 1, text.size()))) {
    end = std::min(text.find(' '), text.size());
    words.emplace_back(text.substr(0, end));
  }
  return Wrapped(words, start, indent);
}

std::string OptionLine(const std::string& name, const std::string& description) {
  std::string line = "  " + name;
  line.resize(std::max(line.size() + 2, kOptionColumn), ' ');
  return line + Wrapped(description, line.size(), kOptionColumn);
}

}  // namespace veltrane::cli
