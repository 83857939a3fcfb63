// SPDX-License-Identifier: MIT
// The manual page of veltrane-cli against the command line's own tables: each command of its
// synopsis with the operands and options the command takes, each option with its value as
// the help names it (or the words it takes), and each option the OPTIONS section describes
// with the value the help gives it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_table.h"

namespace veltrane::cli {
namespace {

using ::testing::ElementsAreArray;

std::vector<std::string> ManualLines() {
  std::ifstream file(VELTRANE_CLI_MANUAL);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// The text of a roff line as it reads: "\-" is a dash, and the blanks between the alternating
// fonts' arguments are dropped.
std::string Plain(std::string text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\\-") == 0) {
      plain += '-';
      ++i;
    } else if (text[i] != ' ' && text[i] != '"') {
      plain += text[i];
    }
  }
  return plain;
}

bool StartsWith(const std::string& line, std::string_view prefix) { return line.rfind(prefix, 0) == 0; }

// One command of the synopsis, as the page writes it.
struct SynopsisEntry {
  std::vector<std::string> operands;  // "DEVICE", "[DEVICE...]", "PLAN"
  std::string either;                 // "(--dhcp|--static)"
  std::vector<std::string> options;   // "--format table|json", "--interface NAME...", "--open"
};

// The synopsis's commands by name, and their names in the page's order.
std::pair<std::map<std::string, SynopsisEntry>, std::vector<std::string>> Synopsis(
    const std::vector<std::string>& lines) {
  std::map<std::string, SynopsisEntry> entries;
  std::vector<std::string> order;
  SynopsisEntry* entry = nullptr;
  bool inSynopsis = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (StartsWith(line, ".SH")) inSynopsis = line == ".SH SYNOPSIS";
    if (!inSynopsis) continue;
    if (StartsWith(line, ".B veltrane-cli ")) {
      order.push_back(line.substr(16));
      entry = &entries[order.back()];
    } else if (line == ".br" || StartsWith(line, ".B ")) {
      entry = nullptr;
    } else if (entry == nullptr) {
      continue;
    } else if (StartsWith(line, ".I ") || StartsWith(line, ".RI ")) {
      entry->operands.push_back(Plain(line.substr(line.find(' ') + 1)));
    } else if (StartsWith(line, ".RB (")) {
      entry->either = Plain(line.substr(4));
    } else if (StartsWith(line, ".RB [")) {
      std::string option = Plain(line.substr(5));
      if (!option.ends_with("]")) {
        // The value follows on a line of its own: ".IR SECONDS ]" or ".IR NAME ]...".
        std::string value = Plain(lines.at(++i).substr(4));
        const bool repeated = value.ends_with("]...");
        value = value.substr(0, value.rfind(']'));
        option += " " + value + (repeated ? "..." : "");
      } else {
        option.pop_back();
      }
      entry->options.push_back(option);
    }
  }
  return {entries, order};
}

std::string Flag(std::string_view name) { return "--" + std::string(name); }

// The option as the synopsis should write it: a word list shows its words, any other value
// its name as the help gives it.
std::string SynopsisOption(const CommandRecord& command, const OptionRecord& option) {
  if (option.valueName.empty()) return Flag(option.name);
  std::string value;
  for (const std::string_view word : OfferedWords(option, command.formats)) {
    value += (value.empty() ? "" : "|") + std::string(word);
  }
  if (value.empty()) value = option.valueName;
  return Flag(option.name) + " " + value + (option.repeatable ? "..." : "");
}

TEST(ManualPage, namesEveryCommandInTheTablesOrder) {
  const auto [entries, order] = Synopsis(ManualLines());

  std::vector<std::string> names;
  for (const CommandRecord& command : Commands()) names.emplace_back(command.name);
  EXPECT_THAT(order, ElementsAreArray(names));
}

TEST(ManualPage, givesEachCommandItsOperandsAndOptions) {
  const auto [entries, order] = Synopsis(ManualLines());

  for (const CommandRecord& command : Commands()) {
    SCOPED_TRACE(std::string(command.name));
    const auto found = entries.find(std::string(command.name));
    ASSERT_NE(found, entries.end());
    const SynopsisEntry& entry = found->second;
    std::vector<std::string> operands;
    if (!command.operands.usage.empty()) operands.emplace_back(command.operands.usage);
    EXPECT_THAT(entry.operands, ElementsAreArray(operands));
    std::vector<std::string> options;
    std::string either;
    for (const Option id : command.options) {
      const OptionRecord& option = OptionOf(id);
      if (command.either && (id == command.either->first || id == command.either->second)) {
        either += (either.empty() ? "(" : "|") + Flag(option.name);
      } else {
        options.push_back(SynopsisOption(command, option));
      }
    }
    EXPECT_EQ(entry.either, either.empty() ? "" : either + ")");
    EXPECT_THAT(entry.options, ElementsAreArray(options));
  }
}

// ".BI \-\-timeout " SECONDS"" or ".B \-\-details" after a ".TP" of the OPTIONS section.
TEST(ManualPage, describesEachOptionWithTheValueTheHelpNames) {
  const std::vector<std::string> lines = ManualLines();
  std::map<std::string, std::string> described;  // name: the value named, "" for a switch
  bool inOptions = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (StartsWith(lines[i], ".SH")) inOptions = lines[i] == ".SH OPTIONS";
    if (!inOptions || lines[i - 1] != ".TP") continue;
    std::istringstream words(lines[i]);
    std::string macro, name, value;
    words >> macro >> name;
    if (macro == ".BI") std::getline(words, value);
    if (macro == ".BI" || macro == ".B") described[Plain(name)] = Plain(value);
  }
  ASSERT_FALSE(described.empty());

  for (const auto& [name, value] : described) {
    SCOPED_TRACE(name);
    if (name == Flag(kVersionOption)) continue;
    bool known = false;
    for (const CommandRecord& command : Commands()) {
      for (const Option id : command.options) {
        const OptionRecord& option = OptionOf(id);
        if (Flag(option.name) != name) continue;
        known = true;
        EXPECT_EQ(value, std::string(option.valueName)) << "for " << command.name;
      }
    }
    EXPECT_TRUE(known) << name << " is no command's option";
  }
}

}  // namespace
}  // namespace veltrane::cli
