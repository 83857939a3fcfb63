// SPDX-License-Identifier: MIT
// veltrane-cli web against the simulator: the address printed, handed to the desktop's
// opener as one argument, and refused when the device's text makes no address.
#include <poll.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "testing/cli_test_support.h"

namespace veltrane::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CliWeb : public CliTest {};

// The port is printed even where it is the scheme's default, as in https with 443.
TEST_F(CliWeb, printsTheAddressTheWindowWouldOpen) {
  StartDevsim();
  struct Case { const char* device; const char* address; };
  for (const Case c : {Case{kMediaServerBox, "https://127.0.0.57:443\n"},
                       Case{kBackupRackA, "http://127.0.0.30:8080\n"}}) {
    const CliRun run = RunCli({"web", c.device});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.address);
    EXPECT_THAT(run.err, IsEmpty());
  }
  // As in the window, the address comes from the record a completed details query filled.
  EXPECT_THAT(Commands(*devsim), ElementsAre(0, 16, 18, 0, 16, 18));
}

TEST_F(CliWeb, openHandsTheAddressToXdgOpenAsOneArgument) {
  StartDevsim();
  // This directory comes first in PATH, so the script below is found before an xdg-open installed
  // on the machine. /usr/bin and /bin stay in PATH because the script needs mv.
  ScratchDir bin;
  const std::filesystem::path opened = bin.path() / "opened.txt";
  // Writes its argument count and arguments, one a line, then renames the file into place,
  // so the test never reads half of it.
  const std::filesystem::path opener = bin.Write(
      "xdg-open", "#!/bin/sh\n{ echo $#; for a in \"$@\"; do echo \"$a\"; done; } > '" +
                      opened.string() + ".part' && mv '" + opened.string() + ".part' '" +
                      opened.string() + "'\n");
  ::chmod(opener.c_str(), 0700);

  const CliRun run = RunCli({"web", kStudioArchive, "--open"},
                            {.environment = {"PATH=" + bin.path().string() + ":/usr/bin:/bin"}});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "https://127.0.0.8:5001\n");
  // The opener may still be at work when the program has ended, so the test waits for its file in
  // steps of 10 ms, 500 at most, which is about 5 s. If the file never comes, the text read below
  // is empty and the comparison fails.
  for (int i = 0; i < 500 && !std::filesystem::exists(opened); ++i) ::poll(nullptr, 0, 10);
  std::ostringstream text;
  text << std::ifstream(opened).rdbuf();
  // The leading 1 is the script's argument count: the address arrived whole, with nothing beside
  // it.
  EXPECT_EQ(text.str(), "1\nhttps://127.0.0.8:5001\n");
}

struct OpenerCase {
  const char* name;
  const char* opener;  // the script installed as xdg-open; nullptr: there is none
  mode_t mode;
  // The part of the message between the address and the closing advice, compared word for word.
  const char* reason;
  // GoogleTest finds this by argument-dependent lookup and prints the case by its name instead of
  // dumping the struct's bytes.
  friend void PrintTo(const OpenerCase& c, std::ostream* os) { *os << c.name; }
};

class CliWebOpener : public CliTest, public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(CliWebOpener, thatDoesNotOpenThePageIsSaidWithTheAddress) {
  StartDevsim();
  ScratchDir bin;
  // A case without a script leaves the directory empty. The mode is set explicitly because it is
  // what the notExecutable case is about: 0600 lacks the execute bit.
  if (GetParam().opener) ::chmod(bin.Write("xdg-open", GetParam().opener).c_str(), GetParam().mode);

  // PATH holds the scratch directory alone, so no installed xdg-open can step in. The scripts
  // manage without it: they name /bin/sh in full and use what the shell has built in.
  const CliRun run = RunCli({"web", kStudioArchive, "--open"},
                            {.environment = {"PATH=" + bin.path().string()}});

  EXPECT_EQ(run.status, 1);
  // The address is printed even though opening fails, so the user still has it to copy.
  EXPECT_EQ(run.out, "https://127.0.0.8:5001\n");
  // Only the end is compared, since an opener may write to the error output first, as the
  // noBrowser script does.
  EXPECT_THAT(run.err, ::testing::EndsWith("veltrane-cli: cannot open https://127.0.0.8:5001: " +
                                           std::string(GetParam().reason) +
                                           "; open the address in a browser\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliWebOpener,
    ::testing::Values(
        OpenerCase{"notInstalled", nullptr, 0, "xdg-open is not installed"},
        OpenerCase{"notExecutable", "#!/bin/sh\nexit 0\n", 0600, "xdg-open cannot be started (Permission denied)"},
        OpenerCase{"noBrowser", "#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n", 0700,
                   "xdg-open failed with exit status 3"},
        OpenerCase{"killed", "#!/bin/sh\nkill -9 $$\n", 0700, "xdg-open was ended by signal 9"}),
    [](const auto& c) { return c.param.name; });

// The script writes to its standard output, yet the line is expected in the program's error
// output. The standard output thus holds the address alone, and a script can capture it.
TEST_F(CliWeb, whatTheOpenerPrintsStaysOutOfTheOutput) {
  StartDevsim();
  ScratchDir bin;
  ::chmod(bin.Write("xdg-open", "#!/bin/sh\necho opening \"$1\"\n").c_str(), 0700);

  const CliRun run = RunCli({"web", kStudioArchive, "--open"},
                            {.environment = {"PATH=" + bin.path().string()}});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "https://127.0.0.8:5001\n");
  EXPECT_EQ(run.err, "opening https://127.0.0.8:5001\n");
}

TEST_F(CliWeb, aDeviceTextThatIsNoAddressOpensNothing) {
  StartDevsim({R"({"devices": [
      {"name": "Odd", "mac": "02:4e:56:00:50:01", "ip": "nas.local", "protocol": "static"},
      {"name": "Future", "mac": "02:4e:56:00:50:02", "form": 2, "ip": "127.0.0.51", "webScheme": 7}]})"});
  struct Case { const char* device; const char* message; };
  for (const Case c : {
           Case{"02:4e:56:00:50:01", "veltrane-cli: The device reported no usable web address (IP address \"nas.local\").\n"},
           Case{"02:4e:56:00:50:02", "veltrane-cli: The device reported no usable web address (web scheme 7, "
                                     "neither http nor https).\n"}}) {
    const CliRun run = RunCli({"web", c.device, "--open"}, {.environment = {"PATH=/nonexistent"}});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.message);
    EXPECT_THAT(run.out, IsEmpty());
  }
}

}  // namespace
}  // namespace veltrane::e2e
