// SPDX-License-Identifier: MIT
// What veltrane-devsim refuses at start: each refusal names the device and the field (or the
// file, or the option), and ends the program with status 2 before it listens.
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/devsim_process.h"

namespace veltrane::e2e {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Runs the simulator to its end with a bad devices file, a bad option or a path that is no regular
// file, and checks the exit status and the error text. Three parameterized suites hold the
// refusals: a table supplies each case, the test body turns it into arguments for RunDevsimToEnd,
// and the case's `name` becomes the last part of the test's name. The DevsimRun tests at the end
// are the counterpart: input that must be accepted, with --seconds to end the run and status 0
// expected.
constexpr std::chrono::seconds kRunLimit{10};
// Differs from the 0 that the DevsimRun tests expect, so a run that accepts the bad input and ends
// normally fails the check.
constexpr int kRefused = 2;
// The largest devices file the simulator reads.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// A devices file of exactly `bytes` bytes: an empty device list, padded with spaces.
std::string EmptyListOfSize(std::size_t bytes) {
  // The frame is 13 + 2 = 15 bytes, so a request for 1048577 bytes gets 1048562 spaces. `bytes`
  // must be at least 15, because the unsigned subtraction below would wrap around for less.
  const std::string open = R"({"devices": [)", close = "]}";
  // The spaces stand inside the array, where JSON allows them, so the file stays well-formed and
  // its size is the one thing left to refuse.
  return open + std::string(bytes - open.size() - close.size(), ' ') + close;
}

// One bad devices file and what the message about it must contain. GoogleTest builds a test name
// from `name`, so it must be unique in the table and hold just letters, digits and underscores.
struct RefusedFile {
  std::string name;
  std::string json;
  std::vector<std::string> saying;  // every part of the message
};

// GoogleTest finds this through argument-dependent lookup when it prints the parameter; without it
// a failure would show the struct as raw bytes.
void PrintTo(const RefusedFile& c, std::ostream* out) { *out << c.name; }

class DevsimRefusesFile : public ::testing::TestWithParam<RefusedFile> {};

// The parts are looked for one by one, so the message may change its wording between them, and
// their order is not checked.
TEST_P(DevsimRefusesFile, shouldNameTheDeviceAndTheField) {
  ScratchDir dir;
  const std::string file = dir.Write("devices.json", GetParam().json).string();
  const DevsimExit exit = RunDevsimToEnd({"--devices", file}, kRunLimit);
  EXPECT_EQ(exit.status, kRefused);
  // The path is expected for each case, on top of the parts its table row lists.
  EXPECT_THAT(exit.errorOutput, HasSubstr(file));
  // EXPECT rather than ASSERT, so one run reports all the missing parts.
  for (const std::string& part : GetParam().saying) EXPECT_THAT(exit.errorOutput, HasSubstr(part));
}

// A valid device to stand in front of the faulty one, so the message must count right.
constexpr const char* kGood = R"({"name": "Good", "mac": "00:00:00:00:00:01"})";

// Puts `second` in as raw text, so it must be a complete JSON object. Devices count from 1, which
// makes the faulty one device 2; DeviceNotAnObject, alone in its list, is device 1.
std::string TwoDevicesWith(const std::string& second) {
  return std::string(R"({"devices": [)") + kGood + ", " + second + "]}";
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, DevsimRefusesFile,
    ::testing::Values(
        RefusedFile{"MalformedJson", R"({"devices": [)", {"not valid JSON"}},
        RefusedFile{"NoDevicesArray", R"([])", {"\"devices\""}},
        RefusedFile{"DeviceNotAnObject", R"({"devices": [7]})", {"device 1 is not an object"}},
        RefusedFile{"NameOver16",
                    TwoDevicesWith(R"({"name": "Seventeen-chars-x", "mac": "00:00:00:00:00:02"})"),
                    {"device 2 (\"Seventeen-chars-x\")", "name", "17 bytes, at most 16"}},
        RefusedFile{"NameOver16InUtf8Bytes",
                    TwoDevicesWith(R"({"name": "Büro-Speicher-01", "mac": "00:00:00:00:00:02"})"),
                    {"device 2", "name", "17 bytes, at most 16"}},
        RefusedFile{"IpOver15",
                    TwoDevicesWith(
                        R"({"name": "X", "mac": "00:00:00:00:00:02", "ip": "192.168.100.1000"})"),
                    {"device 2 (\"X\")", "ip", "at most 15"}},
        RefusedFile{"MaskOver15",
                    TwoDevicesWith(R"({"mac": "00:00:00:00:00:02", "mask": "255.255.255.2555"})"),
                    {"device 2", "mask", "at most 15"}},
        RefusedFile{"MacOfFiveOctets",
                    TwoDevicesWith(R"({"name": "X", "mac": "00:11:22:33:44"})"),
                    {"device 2 (\"X\")", "mac", "six octets"}},
        RefusedFile{"MacNotHex",
                    TwoDevicesWith(R"({"name": "X", "mac": "00:11:22:33:44:zz"})"),
                    {"device 2 (\"X\")", "mac", "six octets"}},
        RefusedFile{"MacMissing",
                    TwoDevicesWith(R"({"name": "X"})"),
                    {"device 2 (\"X\")", "mac", "missing"}},
        RefusedFile{"UnknownField",
                    TwoDevicesWith(R"({"nmae": "X", "mac": "00:00:00:00:00:02"})"),
                    {"device 2", "nmae", "not a device field"}},
        RefusedFile{"WebPortTooLarge",
                    TwoDevicesWith(R"({"mac": "00:00:00:00:00:02", "webPort": 70000})"),
                    {"device 2", "webPort", "0 to 65535"}},
        RefusedFile{"UnknownProtocolName",
                    TwoDevicesWith(R"({"mac": "00:00:00:00:00:02", "protocol": "auto"})"),
                    {"device 2", "protocol", "auto"}},
        RefusedFile{"SendsFromNotAnAddress",
                    TwoDevicesWith(R"({"mac": "00:00:00:00:00:02", "sendsFrom": "cam.local"})"),
                    {"device 2", "sendsFrom", "IPv4 address"}},
        RefusedFile{"FormThree",
                    TwoDevicesWith(R"({"mac": "00:00:00:00:00:02", "form": 3})"),
                    {"device 2", "form"}},
        RefusedFile{
            "FaultOnACommandNoDeviceAnswers",
            TwoDevicesWith(R"({"mac": "00:00:00:00:00:02", "faults": {"17": {"silent": true}}})"),
            {"device 2", "faults.17", "not a command"}},
        RefusedFile{
            "UnknownFault",
            TwoDevicesWith(R"({"mac": "00:00:00:00:00:02", "faults": {"16": {"slow": true}}})"),
            {"device 2", "faults.16.slow", "not a fault"}},
        RefusedFile{
            "OversizeBeyondUdp",
            TwoDevicesWith(R"({"mac": "00:00:00:00:00:02", "faults": {"0": {"length": 70000}}})"),
            {"device 2", "faults.0.length"}},
        RefusedFile{"OneByteOver1MiB",
                    EmptyListOfSize(kMaxFileBytes + 1),
                    {"larger than 1048576 bytes (1 MiB)"}}),
    [](const auto& test) { return test.param.name; });

// One command line that must be refused. A single `saying` is enough here, since the option's name
// or a short phrase identifies the cause.
struct RefusedArguments {
  std::string name;
  std::vector<std::string> args;
  std::string saying;
};

void PrintTo(const RefusedArguments& c, std::ostream* out) { *out << c.name; }

class DevsimRefusesArguments : public ::testing::TestWithParam<RefusedArguments> {};

// Passes the arguments on untouched and writes no file, which is why MissingFile belongs here and
// not with the bad files.
TEST_P(DevsimRefusesArguments, shouldSayWhy) {
  const DevsimExit exit = RunDevsimToEnd(GetParam().args, kRunLimit);
  EXPECT_EQ(exit.status, kRefused);
  EXPECT_THAT(exit.errorOutput, HasSubstr(GetParam().saying));
}

// "nan" and "inf" matter because the standard C and C++ number parsers accept both spellings. A
// NaN also compares false with every bound, so a test such as `seconds <= 0` alone would let it
// through.
INSTANTIATE_TEST_SUITE_P(
    BadArguments, DevsimRefusesArguments,
    ::testing::Values(
        RefusedArguments{
            "MissingFile", {"--devices", "/nonexistent/devices.json"}, "cannot be read"},
        RefusedArguments{"CountNotANumber", {"--count", "many"}, "--count"},
        RefusedArguments{"CountTooLarge", {"--count", "100001"}, "--count"},
        RefusedArguments{"SecondsZero", {"--seconds", "0"}, "--seconds"},
        RefusedArguments{"SecondsNegative", {"--seconds", "-1"}, "--seconds"},
        RefusedArguments{"SecondsNotANumber", {"--seconds", "nan"}, "--seconds"},
        RefusedArguments{"SecondsInfinite", {"--seconds", "inf"}, "--seconds"},
        RefusedArguments{"UnknownOption", {"--frobnicate"}, "frobnicate"},
        RefusedArguments{"StrayArgument", {"devices.json"}, "unexpected argument devices.json"}),
    [](const auto& test) { return test.param.name; });

// Devices files that are not regular files: the simulator would wait for a writer on a pipe,
// and read a device such as /dev/zero without end.
struct NotARegularFile {
  std::string name;
  // A plain function pointer, which the captureless lambdas below convert to. The path is made
  // inside the test body because it needs that test's own ScratchDir, which does not exist yet
  // when the table is built.
  std::string (*make)(const ScratchDir& dir);
};

void PrintTo(const NotARegularFile& c, std::ostream* out) { *out << c.name; }

class DevsimRefusesDevicesPath : public ::testing::TestWithParam<NotARegularFile> {};

// Expects the path as it was passed, directly followed by the reason.
TEST_P(DevsimRefusesDevicesPath, shouldNameTheFile) {
  ScratchDir dir;
  const std::string path = GetParam().make(dir);
  const DevsimExit exit = RunDevsimToEnd({"--devices", path}, kRunLimit);
  EXPECT_EQ(exit.status, kRefused);
  EXPECT_THAT(exit.errorOutput, HasSubstr(path + ": not a regular file"));
}

INSTANTIATE_TEST_SUITE_P(
    NotRegularFiles, DevsimRefusesDevicesPath,
    ::testing::Values(
        NotARegularFile{"EndlessDevice", [](const ScratchDir&) { return std::string("/dev/zero"); }},
        NotARegularFile{"Directory", [](const ScratchDir& dir) { return dir.path().string(); }},
        NotARegularFile{"Pipe",
                        [](const ScratchDir& dir) {
                          // Named like an ordinary devices file, so nothing but its type sets it
                          // apart.
                          const std::string pipe = (dir.path() / "devices.json").string();
                          // ADD_FAILURE records the failure and goes on; the ASSERT macros return
                          // without a value and would not compile in a lambda that returns a
                          // string. Mode 0600 lets the owner read the pipe, so permissions are not
                          // what gets it refused.
                          if (::mkfifo(pipe.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo " << pipe;
                          return pipe;
                        }}),
    [](const auto& test) { return test.param.name; });

// The other side of the OneByteOver1MiB case: 1048576 bytes pass, 1048577 do not. It also shows
// that an empty device list is no reason to refuse.
TEST(DevsimRun, shouldAcceptADevicesFileOfExactly1MiB) {
  ScratchDir dir;
  const std::string file = dir.Write("devices.json", EmptyListOfSize(kMaxFileBytes)).string();
  const DevsimExit exit = RunDevsimToEnd({"--devices", file, "--seconds", "0.1"}, kRunLimit);
  EXPECT_EQ(exit.status, 0) << exit.errorOutput;
}

// Takes its devices from --count, without a file. The 0.2 seconds lie far below the 10 of
// kRunLimit, which leaves room for a slow machine.
TEST(DevsimRun, shouldEndByItselfAfterItsSeconds) {
  const DevsimExit exit = RunDevsimToEnd({"--count", "3", "--seconds", "0.2"}, kRunLimit);
  EXPECT_EQ(exit.status, 0) << exit.errorOutput;
}

// Holds the sample file to the same checks as the bad files above, so a stricter rule that the
// sample breaks shows up here.
TEST(DevsimRun, shouldAcceptTheSampleDevices) {
  const DevsimExit exit =
      RunDevsimToEnd({"--devices", SampleDevicesFile().string(), "--seconds", "0.1"}, kRunLimit);
  EXPECT_EQ(exit.status, 0) << exit.errorOutput;
}

}  // namespace
}  // namespace veltrane::e2e
