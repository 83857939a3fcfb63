// SPDX-License-Identifier: MIT
#include "cli/bash_completion.h"

#include <string_view>
#include <vector>

#include "cli/command_table.h"
#include "cli/program_name.h"

namespace veltrane::cli {

namespace {

// This opens a shell function that BashCompletion closes. The pieces between use its variables:
// `current` is the word being completed, `previous` the one before it, and `options` is set by the
// command's case.
constexpr std::string_view kHeader =
    R"(# SPDX-License-Identifier: MIT
# bash completion for veltrane-cli: its commands, their options and the values those take.
# Written at build time from veltrane-cli's own tables of commands and options.
# Devices are not completed: finding them would broadcast on the network.
# Interfaces are, from sysfs.

_veltrane_cli() {
  local current=${COMP_WORDS[COMP_CWORD]}
  local previous=${COMP_WORDS[COMP_CWORD-1]}
  local options
)";

// The replies for an offer of words; nothing offers no reply.
std::string Replies(Offer offer, const std::vector<std::string_view>& words) {
  switch (offer) {
    case Offer::Nothing:
      return "";
    case Offer::Words:
    case Offer::Formats:
      // compgen splits its list at white space, so a word offered must hold none.
      return "COMPREPLY=($(compgen -W \"" + Joined(words, " ") + "\" -- \"$current\"))";
    case Offer::Files:
      return "COMPREPLY=($(compgen -f -- \"$current\"))";
    case Offer::Interfaces:
      // The machine's own interfaces, read from sysfs: nothing is sent.
      return "COMPREPLY=($(compgen -W \"$(ls /sys/class/net 2>/dev/null)\" -- \"$current\"))";
  }
  // Every offer listed returns above; this serves only a value outside them.
  return "";
}

// After an option that takes a value, its value: the words offered, or none.
std::string ValueCases(const CommandRecord& command) {
  std::string quiet;  // "--timeout | --target": nothing to offer
  std::string cases;
  for (const Option id : command.options) {
    const OptionRecord& option = OptionOf(id);
    // An option without a value gets no case, so after it the script goes on to the operand and
    // the options.
    if (option.valueName.empty()) continue;
    const std::string replies = Replies(option.offer, OfferedWords(option, command.formats));
    if (replies.empty()) {
      quiet += (quiet.empty() ? "" : " | ") + Flag(option.name);
    } else {
      cases += "        " + Flag(option.name) + ") " + replies + "; return ;;\n";
    }
  }
  // These options share one case that returns with no reply. Without it the word after `--timeout`
  // would be completed as an operand or an option, though a value belongs there.
  if (!quiet.empty()) cases += "        " + quiet + ") return ;;\n";
  return cases.empty() ? "" : "      case $previous in\n" + cases + "      esac\n";
}

// A word that is no option is the command's operand.
std::string OperandCase(const CommandRecord& command) {
  // A word that starts with a dash falls through to the options; any other, an empty one too, gets
  // the operand's replies. A command whose operand offers nothing has no such case, so its options
  // are offered even for an empty word.
  const std::string replies = Replies(command.operands.offer, {});
  if (replies.empty()) return "";
  return "      case $current in -*) ;; *) " + replies + "; return ;; esac\n";
}

// The value cases must come before the operand's: in `--interface e` the `e` has no dash, so the
// operand's case would take it first.
std::string CommandCase(const CommandRecord& command) {
  std::string options;
  for (const Option id : command.options) options += Flag(OptionOf(id).name) + " ";
  return "    " + std::string(command.name) + ")\n" + ValueCases(command) + OperandCase(command) +
         "      options=\"" + options + Flag(kHelpOption) + "\" ;;\n";
}

}  // namespace

std::string BashCompletion() {
  std::vector<std::string_view> first;
  for (const CommandRecord& command : Commands()) first.push_back(command.name);
  // Held in named strings because `first` keeps only views of them, which must last until the
  // script is built.
  const std::string help = Flag(kHelpOption);
  const std::string version = Flag(kVersionOption);
  first.push_back(help);
  first.push_back(version);

  std::string script(kHeader);
  // Word 1 is the one right after the program's name: a command, or help or version. From word 2
  // on, word 1 chooses the command's case.
  script += "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n    " + Replies(Offer::Words, first) +
            "\n    return\n  fi\n  case ${COMP_WORDS[1]} in\n";
  for (const CommandRecord& command : Commands()) script += CommandCase(command);
  // An unknown command gets no reply. The last compgen is reached only when no value or operand
  // case has returned, and offers the options the command's case has set.
  return script +
         "    *) return ;;\n  esac\n  COMPREPLY=($(compgen -W \"$options\" -- \"$current\"))\n}\n"
         "complete -F _veltrane_cli " + std::string(kProgramName) + "\n";
}

}  // namespace veltrane::cli
