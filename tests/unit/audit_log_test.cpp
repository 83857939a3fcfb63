// SPDX-License-Identifier: MIT
#include "inventory/audit_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/devsim_process.h"

namespace veltrane {
namespace {

// Checks both halves of the audit log: AuditLine, which formats an entry as a line of JSON, and
// AuditLog, which appends text to a file. Entry() fills an entry for the formatting tests, while
// the file tests append short plain strings, since the log does not need JSON. Open and Append
// return std::nullopt on success and the reason as text on failure.
AuditEntry Entry() {
  AuditEntry entry;
  entry.time = "2027-01-05T01:30:00Z";
  entry.mac = {0x02, 0x4e, 0x56, 0x00, 0x40, 0x01};
  entry.name = "Cam \"1\"\n";
  entry.interfaceName = "lo";
  entry.attempt = 2;
  entry.outcome = "refused";
  entry.reason = "the device refused the settings";
  entry.before.protocol = 0;
  entry.before.addresses = {"127.0.0.90", "255.0.0.0", "127.0.0.1", "", ""};
  entry.after.addresses = {"127.0.1.1", "255.0.0.0", "127.0.0.1", "", ""};
  entry.after.protocol = 1;
  return entry;
}

TEST(AuditLine, isOneJsonObjectOnOneLine) {
  EXPECT_EQ(AuditLine(Entry()),
            R"({"time": "2027-01-05T01:30:00Z", "mac": "02:4e:56:00:40:01", "name": "Cam \"1\"\n", )"
            R"("interface": "lo", "attempt": 2, "outcome": "refused", )"
            R"("reason": "the device refused the settings", )"
            R"("before": {"protocol": "static", "ip": "127.0.0.90", "mask": "255.0.0.0", )"
            R"("gateway": "127.0.0.1", "dns1": "", "dns2": ""}, )"
            R"("after": {"protocol": "dhcp", "ip": "127.0.1.1", "mask": "255.0.0.0", )"
            R"("gateway": "127.0.0.1", "dns1": "", "dns2": ""}})"
            "\n");
}

TEST(AuditLine, namesWhereAPoolAddressCameFrom) {
  AuditEntry entry = Entry();
  entry.pool = "pool 10.0.0.10-10.0.0.20, given now";
  const std::string line = AuditLine(entry);
  // The closing brace and newline are part of the searched text, so the pool must be the last
  // member. The test above, with no pool set, shows the key left out altogether.
  EXPECT_NE(line.find(R"(, "pool": "pool 10.0.0.10-10.0.0.20, given now"})" "\n"), std::string::npos) << line;
}

class AuditLogFile : public ::testing::Test {
 protected:
  const e2e::ScratchDir scratch;
  // Refers into scratch, so it must stay declared after it: members are initialised in the order
  // of their declaration.
  const std::filesystem::path& folder = scratch.path();
};

TEST_F(AuditLogFile, appendsEachLineAfterWhatTheFileHeld) {
  const auto path = folder / "audit.jsonl";
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the log opens it.
  std::ofstream(path) << "earlier\n";
  {
    AuditLog log;
    ASSERT_EQ(log.Open(path.string()), std::nullopt);
    EXPECT_EQ(log.Append("one\n"), std::nullopt);
    EXPECT_EQ(log.Append("two\n"), std::nullopt);
    // Read while the log is open: each line is there once Append returned.
    EXPECT_EQ(e2e::ReadFile(path), "earlier\none\ntwo\n");
  }
}

TEST_F(AuditLogFile, aLogItMakesIsNotForOthersToRead) {
  const auto path = folder / "made.jsonl";
  AuditLog log;
  ASSERT_EQ(log.Open(path.string()), std::nullopt);
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none);
}

TEST_F(AuditLogFile, aLogThatCannotBeOpenedSaysWhy) {
  AuditLog log;
  const auto reason = log.Open((folder / "missing" / "audit.jsonl").string());
  ASSERT_TRUE(reason);
  EXPECT_NE(reason->find("No such file or directory"), std::string::npos) << *reason;
  // A symbolic link in the log's place is not followed.
  std::filesystem::create_symlink(folder / "elsewhere", folder / "link.jsonl");
  // The link's target does not exist, so an open that followed the link could create it; the next
  // check shows that it did not.
  EXPECT_TRUE(log.Open((folder / "link.jsonl").string()));
  EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere"));
}

// A full disk: the line is not on disk, and the log says so rather than going on as if it were.
TEST(AuditLogOnAFullDisk, saysTheLineWasNotKept) {
  AuditLog log;
  // On Linux this device opens normally and fails writes with ENOSPC, so the error has to come
  // from Append.
  ASSERT_EQ(log.Open("/dev/full"), std::nullopt);
  const auto reason = log.Append("one\n");
  ASSERT_TRUE(reason);
  EXPECT_NE(reason->find("No space left on device"), std::string::npos) << *reason;
}

}  // namespace
}  // namespace veltrane
