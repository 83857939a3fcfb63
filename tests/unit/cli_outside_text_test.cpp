// SPDX-License-Identifier: MIT
// Messages that quote text from outside the tool (a value or an operand on the command line,
// a file's name, a cell of a plan, an interface's name, a device's field) show it as device
// text is shown: an escape sequence, a line feed, a bidi override or invalid UTF-8 never
// reaches the terminal as it came, and the rest of the text is still there to read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/run_command.h"
#include "tests/fakes/fake_socket_layer.h"
#include "tests/fakes/scripted_devices.h"

namespace veltrane::cli {
namespace {

using ::testing::HasSubstr;

const MacAddress kCam{0x02, 0x4e, 0x56, 0x00, 0x90, 0x01};

// A text and a part of it that is printable, which the message must still show.
struct Hostile {
  const char* name;
  std::string text;
  std::string readable;
  friend void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }
};
const Hostile kHostile[] = {
    {"escapeSequence", "\x1b[31mred", "[31mred"},
    {"lineFeed", "two\nlines", "lines"},
    {"bidiOverride", "\xE2\x80\xAEgnp.exe", "gnp.exe"},
    {"invalidUtf8", "bad\xFF\xFEtext", "text"},
};

// Where the text goes. TEXT in the arguments and in the plan stands for it, PLAN for the
// path of the plan, written with `plan` as its text; an empty plan is not written.
struct Place {
  const char* name;
  std::vector<std::string> arguments;
  std::string plan;
  friend void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }
};
constexpr const char* kHeader = "mac,name,protocol,ip,mask,gateway,dns1,dns2\n";
const Place kPlaces[] = {
    {"command", {"TEXT"}, ""},
    {"operandOfHelp", {"--help", "TEXT"}, ""},
    {"unknownOption", {"list", "--TEXT"}, ""},
    {"seconds", {"list", "--timeout", "TEXT"}, ""},
    {"format", {"show", "02:4e:56:00:90:01", "--format", "TEXT"}, ""},
    {"expectedDevices", {"list", "--expect", "TEXT"}, ""},
    {"address", {"set", "02:4e:56:00:90:01", "--static", "--ip", "TEXT"}, ""},
    {"range", {"plan", "--ip-range", "TEXT"}, ""},
    {"order", {"plan", "--order", "TEXT"}, ""},
    {"deviceName", {"show", "TEXT", "--timeout", "0.1"}, ""},
    {"interfaceGiven", {"list", "--interface", "TEXT"}, ""},
    {"interfaceOfTheMachine", {"list", "--interface", "eth9"}, ""},
    {"planPath", {"apply", "PLAN.missing/TEXT.csv"}, ""},
    {"planMac", {"apply", "PLAN"}, std::string(kHeader) + "\"TEXT\",Cam,static,10.0.0.5,255.0.0.0,,,\n"},
    {"planProtocol", {"apply", "PLAN"},
     std::string(kHeader) + "02:4e:56:00:90:01,Cam,\"TEXT\",10.0.0.5,255.0.0.0,,,\n"},
    {"planAddress", {"apply", "PLAN"}, std::string(kHeader) + "02:4e:56:00:90:01,Cam,static,\"TEXT\",255.0.0.0,,,\n"},
    {"planName", {"apply", "--dry-run", "PLAN"},
     std::string(kHeader) + "02:4e:56:00:90:01,\"TEXT\",static,10.0.0.5,255.0.0.0,,,\n"},
    // The device reports the text as its address, which is no web address.
    {"deviceAddress", {"web", "02:4e:56:00:90:01"}, ""},
};

std::string Replaced(std::string text, const std::string& mark, const std::string& by) {
  for (std::size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += by.size()) {
    text.replace(at, mark.size(), by);
  }
  return text;
}

// What a terminal shows as it came: UTF-8 throughout, no control character but the line feeds
// that end the lines, none of the characters that reorder or hide text, and no line that
// starts with the end of a text cut in two by a line feed of its own. Written from Unicode's
// charts, not with the tool's own tables.
struct Invisible {
  char32_t first, last;
};
constexpr Invisible kInvisible[] = {
    {0x00, 0x09},     {0x0B, 0x1F},     {0x7F, 0x9F},     {0xAD, 0xAD},     {0x061C, 0x061C},
    {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x206F}, {0xFEFF, 0xFEFF},
};

void ExpectPlain(const std::string& text, const std::string& readable) {
  for (std::size_t start = 0; start < text.size(); start = text.find('\n', start) + 1) {
    EXPECT_NE(text.compare(start, readable.size(), readable), 0) << "a line of its own in: " << text;
    if (text.find('\n', start) == std::string::npos) break;
  }
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    ASSERT_NE(length, 0u) << "a byte that starts no UTF-8 character at " << i << " in: " << text;
    ASSERT_LE(i + length, text.size()) << "a character cut at the end of: " << text;
    char32_t c = length == 1 ? lead : static_cast<char32_t>(lead & (0x7Fu >> length));
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(text[i + k]);
      ASSERT_EQ(next & 0xC0, 0x80) << "a broken UTF-8 character at " << i << " in: " << text;
      c = (c << 6) | static_cast<char32_t>(next & 0x3Fu);
    }
    for (const Invisible& range : kInvisible) {
      EXPECT_FALSE(c >= range.first && c <= range.last)
          << "U+" << std::hex << static_cast<std::uint32_t>(c) << " at " << std::dec << i << " in: " << text;
    }
    i += length;
  }
}

using OutsideTextCase = std::tuple<Place, Hostile>;

class OutsideText : public ::testing::TestWithParam<OutsideTextCase> {
 protected:
  OutsideText() {
    const std::string& text = std::get<Hostile>(GetParam()).text;
    // The machine's second interface bears the text as its name, and is down.
    sockets.interfaces = {
        {.index = InterfaceIndex{1}, .name = "lo", .address = 0x7F000001, .up = true, .loopback = true},
        {.index = InterfaceIndex{2}, .name = text, .address = 0xC0A80105, .up = false, .broadcasts = true}};
    scripted.Add({.mac = kCam,
                  .announcement = fakes::Announcement(kCam, "Cam", text),
                  .replies = {{16, fakes::SystemInfoReply(kCam, "1.00", "Cam", "")},
                              {18, fakes::NetworkInfoReply(kCam, 0, text, "255.0.0.0", "", "", "")}},
                  .delay = std::chrono::milliseconds(5),
                  .links = {InterfaceIndex{1}}});
  }
  ~OutsideText() override { std::filesystem::remove_all(folder_); }

  // Runs the program's command line with the text in its place.
  void Run() {
    const Place& place = std::get<Place>(GetParam());
    const std::string& text = std::get<Hostile>(GetParam()).text;
    const std::string plan = (folder_ / "plan.csv").string();
    if (!place.plan.empty()) std::ofstream(plan, std::ios::binary) << Replaced(place.plan, "TEXT", text);
    QStringList arguments{"veltrane-cli"};
    for (const std::string& argument : place.arguments) {
      arguments << QString::fromStdString(Replaced(Replaced(argument, "PLAN", plan), "TEXT", text));
    }
    RunArguments(arguments, sockets, out, errors);
  }

  fakes::FakeSocketLayer sockets;
  fakes::ScriptedDevices scripted{sockets};
  std::ostringstream out;
  std::ostringstream errors;

 private:
  std::filesystem::path folder_ = [] {
    std::string name = (std::filesystem::temp_directory_path() / "veltrane-outside-text.XXXXXX").string();
    return std::filesystem::path(::mkdtemp(name.data()));
  }();
};

TEST_P(OutsideText, isQuotedPlainInTheMessage) {
  Run();

  const std::string& readable = std::get<Hostile>(GetParam()).readable;
  ASSERT_THAT(errors.str() + out.str(), HasSubstr(readable)) << "the message leaves the text out";
  ExpectPlain(errors.str(), readable);
  ExpectPlain(out.str(), readable);
}

INSTANTIATE_TEST_SUITE_P(Table, OutsideText,
                         ::testing::Combine(::testing::ValuesIn(kPlaces), ::testing::ValuesIn(kHostile)),
                         [](const ::testing::TestParamInfo<OutsideTextCase>& param) {
                           return std::string(std::get<Place>(param.param).name) + "_" +
                                  std::get<Hostile>(param.param).name;
                         });

}  // namespace
}  // namespace veltrane::cli
