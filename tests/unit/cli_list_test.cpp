// SPDX-License-Identifier: MIT
// veltrane-cli's list over the fake socket layer: what the simulator cannot play, a
// workstation whose interface has a hostile name.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "tests/unit/cli_command_test.h"

namespace veltrane::cli {
namespace {

using testing::Announcement;
using ::testing::HasSubstr;
using ::testing::Not;

const MacAddress kDevice{0x02, 0x4e, 0x56, 0x00, 0x70, 0x01};
// An escape sequence that would turn the terminal red, and a byte that is not UTF-8.
constexpr char kHostileName[] = "\x1b[31meth\xff";
constexpr char kShownName[] = "\uFFFD[31meth\u00FF";

// Whether the text is UTF-8 through and through: decoding it changes nothing.
bool IsUtf8(const std::string& text) {
  return QString::fromUtf8(QByteArray::fromStdString(text)).toUtf8().toStdString() == text;
}

class CliListTest : public CliCommandTest {
 protected:
  CliListTest() {
    sockets.interfaces = {{.index = testing::FakeSocketLayer::kDefaultInterface, .name = kHostileName,
                           .address = 0x0A000001, .netmask = 0xFF000000, .up = true, .loopback = false,
                           .broadcasts = true}};
    invocation.command = Command::List;
  }

  ExitStatus List(OutputFormat format) {
    invocation.format = format;
    return Run(RunList);
  }
};

class CliListFormatTest : public CliListTest, public ::testing::WithParamInterface<OutputFormat> {};

TEST_P(CliListFormatTest, theInterfaceARowWasHeardOnIsNamedAsDeviceTextIs) {
  scripted.Add({kDevice, Announcement(kDevice, "Shelf", "10.0.0.5"), {}});

  ASSERT_EQ(List(GetParam()), ExitStatus::Success) << errors.str();

  EXPECT_THAT(out.str(), HasSubstr(kShownName));
  EXPECT_THAT(out.str(), Not(HasSubstr("\x1b"))) << "nor escaped, as JSON would write it";
  EXPECT_THAT(out.str(), Not(HasSubstr("\\u001b")));
  EXPECT_TRUE(IsUtf8(out.str())) << out.str();
}

TEST_P(CliListFormatTest, theDiagnosisOfAnEmptyListNamesTheInterfaceAsDeviceTextIs) {
  ASSERT_EQ(List(GetParam()), ExitStatus::Success) << errors.str();

  EXPECT_THAT(errors.str(), HasSubstr(std::string("No device answered on ") + kShownName + " within"));
  EXPECT_THAT(errors.str(), Not(HasSubstr("\x1b")));
  EXPECT_TRUE(IsUtf8(errors.str())) << errors.str();
}

constexpr std::array<const char*, 4> kFormatNames{"table", "csv", "json", "openmetrics"};  // by OutputFormat
INSTANTIATE_TEST_SUITE_P(Formats, CliListFormatTest,
                         ::testing::Values(OutputFormat::Table, OutputFormat::Csv, OutputFormat::Json,
                                           OutputFormat::OpenMetrics),
                         [](const auto& test) { return kFormatNames[static_cast<std::size_t>(test.param)]; });

TEST_F(CliListTest, jsonWithAHostileInterfaceNameStaysDecodable) {
  scripted.Add({kDevice, Announcement(kDevice, "Shelf", "10.0.0.5"), {}});

  ASSERT_EQ(List(OutputFormat::Json), ExitStatus::Success) << errors.str();

  QJsonParseError error;
  const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << out.str();
  ASSERT_EQ(json.array().size(), 1);
  EXPECT_EQ(json.array()[0].toObject()["interfaces"].toArray(), QJsonArray{QString::fromUtf8(kShownName)});
}

TEST_F(CliListTest, metricsGiveTheTimeTheDiscoveryListened) {
  invocation.listening = std::chrono::milliseconds(1500);
  scripted.Add({kDevice, Announcement(kDevice, "Shelf", "10.0.0.5"), {}});

  ASSERT_EQ(List(OutputFormat::OpenMetrics), ExitStatus::Success) << errors.str();

  EXPECT_THAT(out.str(), HasSubstr("\nveltrane_devices 1\n"));
  EXPECT_THAT(out.str(), HasSubstr("\nveltrane_discovery_duration_seconds 1.5\n# EOF\n"));
}

}  // namespace
}  // namespace veltrane::cli
