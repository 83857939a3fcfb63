// SPDX-License-Identifier: MIT
#include "cli/command_line.h"

#include <QCommandLineParser>

#include <algorithm>
#include <vector>

#include "cli/command_table.h"
#include "cli/help_text.h"
#include "cli/program_name.h"
#include "inventory/display_text.h"

namespace veltrane::cli {

namespace {

// QString to UTF-8, the form in which the rest of the program holds its texts.
std::string Text(const QString& text) { return text.toStdString(); }

std::vector<std::string> Texts(const QStringList& texts) {
  std::vector<std::string> converted;
  for (const QString& text : texts) converted.push_back(Text(text));
  return converted;
}

// Reads the command's options once the parser has taken them; the reason of the first fault.
std::optional<std::string> ReadOptions(const QCommandLineParser& parser,
                                       const CommandRecord& command, Invocation& invocation) {
  const auto isSet = [&](Option option) {
    return parser.isSet(QString::fromUtf8(OptionOf(option).name));
  };
  for (const Option id : command.options) {
    const OptionRecord& option = OptionOf(id);
    if (!option.valueName.empty() && !option.repeatable &&
        parser.values(QString::fromUtf8(option.name)).size() > 1) {
      return Flag(option.name) + " is given more than once";
    }
  }
  // The parser knows only the command's own options, and is asked only about those.
  for (const OptionRecord& option : Options()) {
    if (!command.Takes(option.option)) continue;
    // The choice is checked where its first switch is read: after the options before it in
    // the table, before the addresses that depend on it.
    if (command.either && option.option == command.either->first &&
        isSet(command.either->first) == isSet(command.either->second)) {
      return std::string(command.name) + " takes either " + Flag(OptionOf(command.either->first).name) +
             " or " + Flag(OptionOf(command.either->second).name);
    }
    if (!isSet(option.option)) continue;
    const QString name = QString::fromUtf8(option.name);
    const GivenOption given{command.name, command.formats, option.name, Text(parser.value(name)),
                            Texts(parser.values(name))};
    if (auto refusal = option.read(given, invocation)) return refusal;
  }
  return std::nullopt;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const QStringList& arguments) {
  const std::string seeHelp = "; see " + std::string(kProgramName) + " " + Flag(kHelpOption);
  if (arguments.size() < 2) return Refusal{"no command given" + seeHelp};
  const QString first = arguments[1];
  const bool help = Text(first) == Flag(kHelpOption) || first == "-h";
  if (help || Text(first) == Flag(kVersionOption)) {
    if (arguments.size() > 2) {
      return Refusal{Text(first) + " takes nothing after it, not " + QuotedText(Text(arguments[2])) +
                     seeHelp};
    }
    return Printout{help ? GeneralHelp()
                         : std::string(kProgramName) + " " + VELTRANE_VERSION + "\n"};
  }
  const auto& commands = Commands();
  const auto command = std::find_if(commands.begin(), commands.end(), [&](const CommandRecord& c) {
    return QString::fromUtf8(c.name) == first;
  });
  if (command == commands.end()) return Refusal{"unknown command " + QuotedText(Text(first)) + seeHelp};

  QCommandLineParser parser;
  const QCommandLineOption helpOption(QStringList{"h", QString::fromUtf8(kHelpOption)});
  parser.addOption(helpOption);
  for (const Option id : command->options) {
    const OptionRecord& option = OptionOf(id);
    parser.addOption(QCommandLineOption(QString::fromUtf8(option.name), QString(),
                                        QString::fromUtf8(option.valueName)));
  }
  const std::string seeCommandHelp = "; see " + std::string(kProgramName) + " " +
                                     std::string(command->name) + " " + Flag(kHelpOption);
  if (!parser.parse(QStringList{arguments[0]} + arguments.mid(2))) {
    // The parser's own words around the option it quotes as it was given.
    std::string error = DisplayText(Text(parser.errorText()), TextEnd::AtZero);
    if (error.ends_with('.')) error.pop_back();
    return Refusal{error + seeCommandHelp};
  }
  // Help needs no DEVICE, but refuses a stray argument as the command does.
  const QStringList positional = parser.positionalArguments();
  const Operands& operands = command->operands;
  const auto count = static_cast<std::size_t>(positional.size());
  if (count > operands.most || (!parser.isSet(helpOption) && count < operands.least)) {
    return Refusal{std::string(command->name) +
                   (operands.most == 0 ? " takes no DEVICE" : " takes one " + std::string(operands.usage)) +
                   seeCommandHelp};
  }
  if (parser.isSet(helpOption)) return Printout{CommandHelp(*command)};

  Invocation invocation;
  invocation.command = command->command;
  if (!command->formats.empty()) invocation.format = command->formats.front();
  for (const QString& operand : positional) {
    if (operands.devices && operand.isEmpty()) return Refusal{"DEVICE is empty" + seeCommandHelp};
    operands.read(Text(operand), invocation);
  }
  if (auto refusal = ReadOptions(parser, *command, invocation)) return Refusal{*refusal};
  return invocation;
}

}  // namespace veltrane::cli
