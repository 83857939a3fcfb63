// SPDX-License-Identifier: MIT
// The bash completion the build writes, run by bash as it completes a word: the commands,
// each command's options, and each option's value, with words written here by hand and for
// every option of the tables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_table.h"

namespace veltrane::cli {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using Words = std::vector<std::string>;

// The replies to completing the last of `words` (the words after the program's name), in
// `folder`, sorted.
Words Complete(const Words& words, const QString& folder = QDir::currentPath()) {
  // The word after the script becomes $0, here only a label, and the one after it $1, the
  // completion file that the script sources. After the shift the positional parameters are just
  // the words, and since COMP_WORDS[0] is the program's name, $# is the index of the last one:
  // {"list", ""} gives COMP_WORDS=(veltrane-cli list "") and COMP_CWORD=2. With no words at all
  // the program's name itself would be the one completed, so callers pass at least one.
  QStringList arguments{"-c",
                        R"(. "$1"; shift
                           COMP_WORDS=(veltrane-cli "$@"); COMP_CWORD=$#
                           _veltrane_cli
                           printf '%s\n' "${COMPREPLY[@]}")",
                        "completion", VELTRANE_CLI_COMPLETION};
  // Each word is an argument of its own, so bash never splits or expands it, and an empty word
  // stays as the empty last word to complete.
  for (const std::string& word : words) arguments << QString::fromStdString(word);
  QProcess bash;
  // File names are completed relative to this folder. The completion file is sourced from here
  // too, so its path has to resolve from any folder a test passes.
  bash.setWorkingDirectory(folder);
  bash.start("bash", arguments);
  // False when bash could not be started as well as when it ran past 10 seconds. These checks are
  // EXPECT because ASSERT needs a function that returns void.
  EXPECT_TRUE(bash.waitForFinished(10000));
  EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
  Words replies;
  // With an empty COMPREPLY, printf still writes one blank line; skipping empty parts turns that
  // into no replies at all.
  for (const QString& line : QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
    replies.push_back(line.toStdString());
  }
  // The tests compare element by element, so both sides need the same byte order. Duplicates are
  // kept, so a word offered twice fails a test.
  std::sort(replies.begin(), replies.end());
  return replies;
}

// Takes a copy, because the parameters of a test are const and cannot be sorted in place.
Words Sorted(Words words) {
  std::sort(words.begin(), words.end());
  return words;
}

// The machine's own interfaces, as sysfs lists them.
Words Interfaces() {
  Words names;
  // A folder that cannot be read lists nothing. The order QDir gives may ignore case, so the names
  // are sorted again below to match the replies.
  for (const QString& name : QDir("/sys/class/net").entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    names.push_back(name.toStdString());
  }
  return Sorted(names);
}

// PrintTo lets GoogleTest describe a failing case by its name. The last of the words is the one
// being completed.
struct CompletionCase {
  const char* name;
  Words words;
  Words replies;  // in any order
  friend void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.name; }
};

class BashCompletion : public ::testing::TestWithParam<CompletionCase> {};

// An empty list of replies is a demand too: the match then holds only when nothing whatever is
// offered.
TEST_P(BashCompletion, offersTheseWords) {
  EXPECT_THAT(Complete(GetParam().words), ElementsAreArray(Sorted(GetParam().replies)));
}

// A last word of "" is a cursor after a space and asks for everything possible there; any other
// last word is a prefix. So "--d" after set and its device keeps --dhcp, --dns1, --dns2 and
// --dry-run out of all of set's options. The same option can offer different words by command, as
// --format does for list, show, set and watch. The names become parts of test names, so they must
// be unique and without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, BashCompletion,
    ::testing::Values(
        CompletionCase{"everyCommand", {""}, {"list", "show", "set", "web", "plan", "apply", "watch", "provision", "--help",
                                                   "--version"}},
        CompletionCase{"commandsOfAPrefix", {"s"}, {"show", "set"}},
        CompletionCase{"programOptions", {"--"}, {"--help", "--version"}},
        CompletionCase{"unknownCommand", {"discover", ""}, {}},
        CompletionCase{"listOptions", {"list", ""},
                       {"--format", "--timeout", "--expect", "--target", "--interface", "--details", "--check-web", "--help"}},
        CompletionCase{"setOptionsAfterTheDevice", {"set", "Office-NAS", "--d"}, {"--dhcp", "--dns1", "--dns2", "--dry-run"}},
        CompletionCase{"webOptions", {"web", "Office-NAS", ""}, {"--open", "--target", "--interface", "--help"}},
        CompletionCase{"listFormats", {"list", "--format", ""}, {"table", "csv", "json", "openmetrics"}},
        CompletionCase{"showFormats", {"show", "Office-NAS", "--format", ""}, {"table", "json"}},
        CompletionCase{"setFormats", {"set", "Office-NAS", "--format", ""}, {"text", "json"}},
        CompletionCase{"watchFormatsOfAPrefix", {"watch", "--format", "j"}, {"jsonl"}},
        CompletionCase{"planOrders", {"plan", "--order", ""}, {"arrival", "mac", "name"}},
        CompletionCase{"noValueForATimeout", {"list", "--timeout", ""}, {}},
        CompletionCase{"noValueForAnAddress", {"set", "Office-NAS", "--static", "--gateway", ""}, {}},
        CompletionCase{"noValueForARange", {"plan", "--ip-range", ""}, {}},
        // A value of apply's options is the option's, not the plan's.
        CompletionCase{"noPlanForApplysTimeout", {"apply", "plan.csv", "--timeout", ""}, {}},
        CompletionCase{"applyOptionsAfterADash", {"apply", "plan.csv", "--k"}, {"--keep-going"}},
        // Devices are never offered: finding them would broadcast.
        CompletionCase{"noDeviceOffered", {"show", "Off"}, {}}),
    [](const auto& c) { return std::string(c.param.name); });

// The expected names are read from the machine running the test, so nothing here depends on how
// its interfaces are called. The second call has the plan already given, which must not turn the
// value of --interface into a file name.
TEST(BashCompletionOfValues, offersTheMachinesInterfaces) {
  EXPECT_THAT(Complete({"list", "--interface", ""}), ElementsAreArray(Interfaces()));
  EXPECT_THAT(Complete({"apply", "plan.csv", "--interface", ""}), ElementsAreArray(Interfaces()));
}

TEST(BashCompletionOfValues, offersApplysPlanAsAFile) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const char* name : {"plan.csv", "notes.txt"}) {
    // Opening for writing creates the file, and the destructor closes it at the end of each turn.
    // Only the names matter, so both files stay empty.
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  EXPECT_THAT(Complete({"apply", ""}, folder.path()), ElementsAreArray(Words{"notes.txt", "plan.csv"}));
  // --dry-run takes no value, so the word after it is still the plan, and "p" leaves out
  // notes.txt.
  EXPECT_THAT(Complete({"apply", "--dry-run", "p"}, folder.path()), ElementsAreArray(Words{"plan.csv"}));
}

// Every command of the tables offers its options and --help; after each option that takes a
// value, the words the tables give it, the interfaces, the files, or nothing.
TEST(BashCompletionOfTheTables, offersEachCommandsOptionsAndValues) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const Words files{"notes.txt", "plan.csv"};
  for (const std::string& name : files) {
    QFile file(folder.filePath(QString::fromStdString(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  for (const CommandRecord& command : Commands()) {
    // Complete knows nothing of the tables, so a failure inside it or below would not say which
    // command it was about without this.
    SCOPED_TRACE(std::string(command.name));
    const std::string name(command.name);
    // The help option is not among a command's own options in the table, so it is added by hand.
    Words options{"--" + std::string(kHelpOption)};
    for (const Option id : command.options) options.push_back("--" + std::string(OptionOf(id).name));
    // Completes "-" and not "", because an empty word can ask for something else: after apply it
    // offers the plan's files.
    EXPECT_THAT(Complete({name, "-"}), ElementsAreArray(Sorted(options)));

    for (const Option id : command.options) {
      const OptionRecord& option = OptionOf(id);
      // An option without a value name is a switch; the word after it is not its value, so there
      // is nothing to compare.
      if (option.valueName.empty()) continue;
      SCOPED_TRACE(std::string(option.name));
      // Stays empty for an option whose value cannot be guessed, such as --timeout, and the
      // completion must then offer nothing. The command's formats are passed along because the
      // words for --format differ from one command to the next.
      Words expected;
      if (option.offer == Offer::Interfaces) expected = Interfaces();
      if (option.offer == Offer::Files) expected = files;
      for (const std::string_view word : OfferedWords(option, command.formats)) expected.emplace_back(word);
      EXPECT_THAT(Complete({name, "--" + std::string(option.name), ""}, folder.path()),
                  ElementsAreArray(Sorted(expected)));
    }
  }
}

}  // namespace
}  // namespace veltrane::cli
