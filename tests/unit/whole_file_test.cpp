// SPDX-License-Identifier: MIT
#include "inventory/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/devsim_process.h"

namespace veltrane {
namespace {

class WholeFile : public ::testing::Test {
 protected:
  const e2e::ScratchDir scratch;
  const std::filesystem::path& folder = scratch.path();
  // Every name in the folder.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
  }
};

TEST_F(WholeFile, replacesTheFileAndLeavesNothingBeside) {
  const auto path = folder / "state";
  std::ofstream(path) << "old and longer than the new\n";
  ASSERT_EQ(ReplaceFileWhole(path.string(), "new\n"), std::nullopt);
  EXPECT_EQ(e2e::ReadFile(path), "new\n");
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
