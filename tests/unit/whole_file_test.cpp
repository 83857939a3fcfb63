// SPDX-License-Identifier: MIT
#include "inventory/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace veltrane {
namespace {

class WholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("whole-file-test-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
              "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Every name in the folder.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
  }
  std::filesystem::path folder;
};

TEST_F(WholeFile, replacesTheFileAndLeavesNothingBeside) {
  const auto path = folder / "state";
  std::ofstream(path) << "old and longer than the new\n";
  ASSERT_EQ(ReplaceFileWhole(path.string(), "new\n"), std::nullopt);
  EXPECT_EQ(Read(path), "new\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"state"});
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::others_read);
}

TEST_F(WholeFile, aFileThatCannotTakeTheNameKeepsWhatWasThere) {
  // A folder in the file's place: the rename is refused and the new file removed.
  std::filesystem::create_directory(folder / "state");
  const auto reason = ReplaceFileWhole((folder / "state").string(), "new\n");
  ASSERT_TRUE(reason);
  EXPECT_NE(reason->find("cannot give"), std::string::npos) << *reason;
  EXPECT_EQ(Names(), std::vector<std::string>{"state"});
  EXPECT_TRUE(std::filesystem::is_directory(folder / "state"));
}

TEST_F(WholeFile, aMissingFolderIsSaid) {
  const auto reason = ReplaceFileWhole((folder / "missing" / "state").string(), "new\n");
  ASSERT_TRUE(reason);
  EXPECT_NE(reason->find("cannot make a new file beside"), std::string::npos) << *reason;
}

}  // namespace
}  // namespace veltrane
