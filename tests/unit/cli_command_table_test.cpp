// SPDX-License-Identifier: MIT
// The tables the command line, its help and its completion are made from hold together: each
// option a command names is described once, under a name no other option of the command
// takes, and what a command's options need of it (formats, a choice of two switches,
// operands) is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "cli/command_table.h"

namespace veltrane::cli {
namespace {

std::size_t RecordsOf(Option option) {
  return static_cast<std::size_t>(std::count_if(Options().begin(), Options().end(),
                                                [&](const OptionRecord& r) { return r.option == option; }));
}

TEST(CommandTable, describesEachOptionOfACommandOnce) {
  for (const CommandRecord& command : Commands()) {
    SCOPED_TRACE(std::string(command.name));
    // The parser takes no second option of a name, and help is every command's.
    std::set<std::string_view> names{kHelpOption, "h"};
    for (const Option option : command.options) {
      ASSERT_EQ(RecordsOf(option), 1u) << "option " << static_cast<int>(option);
      EXPECT_TRUE(names.insert(OptionOf(option).name).second) << OptionOf(option).name;
    }
  }
}

TEST(CommandTable, givesEachOptionWhatItNeeds) {
  for (const CommandRecord& command : Commands()) {
    SCOPED_TRACE(std::string(command.name));
    // --format's help, reader and completion are made from the command's formats.
    EXPECT_EQ(command.Takes(Option::Format), !command.formats.empty());
    for (const Option id : command.options) {
      const OptionRecord& option = OptionOf(id);
      SCOPED_TRACE(std::string(option.name));
      EXPECT_TRUE(option.read);
      EXPECT_EQ(option.offer == Offer::Words, !option.words.empty());
      if (option.valueName.empty()) {
        EXPECT_EQ(option.offer, Offer::Nothing);
      }
    }
    if (command.either) {
      for (const Option id : {command.either->first, command.either->second}) {
        EXPECT_TRUE(command.Takes(id));
        EXPECT_TRUE(OptionOf(id).valueName.empty()) << "the choice is of two switches";
      }
    }
    const Operands& operands = command.operands;
    EXPECT_LE(operands.least, operands.most);
    EXPECT_EQ(operands.most > 0, operands.read != nullptr);
    EXPECT_EQ(operands.most > 0, !operands.usage.empty());
    if (operands.devices) {
      EXPECT_EQ(operands.offer, Offer::Nothing) << "finding devices would broadcast";
    }
  }
}

TEST(CommandTable, runsEachCommandByItsOwnRecord) {
  for (const Command command : {Command::List, Command::Show, Command::Set, Command::Web,
                                Command::Plan, Command::Apply, Command::Watch, Command::Provision}) {
    const auto records = std::count_if(Commands().begin(), Commands().end(),
                                       [&](const CommandRecord& r) { return r.command == command; });
    ASSERT_EQ(records, 1) << static_cast<int>(command);
    EXPECT_NE(CommandOf(command).run, nullptr);
  }
}

}  // namespace
}  // namespace veltrane::cli
