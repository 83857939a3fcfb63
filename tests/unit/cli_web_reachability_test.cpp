// SPDX-License-Identifier: MIT
#include "cli/web_reachability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ostream>

#include "cli/web_target.h"

namespace veltrane::cli {
namespace {

struct ReachCase {
  const char* name;
  bool completed;
  int error;
  const char* text;
};

class ConnectionOutcome : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ConnectionOutcome, saysWhetherTheWebPortAnswered) {
  EXPECT_EQ(WebReachText(ReachOf(GetParam().completed, GetParam().error)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ConnectionOutcome,
    ::testing::Values(ReachCase{"connected", true, 0, "reachable"},
                      ReachCase{"reset", true, ECONNREFUSED, "refused"},
                      ReachCase{"stillUnderWayAtTheEnd", false, 0, "no answer"},
                      ReachCase{"timedOut", true, ETIMEDOUT, "no answer"},
                      ReachCase{"hostUnreachable", true, EHOSTUNREACH, "no answer"},
                      ReachCase{"noRoute", true, ENETUNREACH, "no answer"}),
    [](const ::testing::TestParamInfo<ReachCase>& param) { return std::string(param.param.name); });

constexpr std::uint32_t kDevice = 0x0A000005;  // 10.0.0.5, where the reply came from

struct TargetCase {
  const char* name;
  const char* ip;
  std::uint16_t port;
  std::uint8_t scheme;
  std::uint32_t repliedFrom;
  WebTarget target;
  friend void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }
};

class WebTargetRule : public ::testing::TestWithParam<TargetCase> {};

TEST_P(WebTargetRule, aDeviceIsTriedOnlyAtTheAddressItsReplyCameFrom) {
  DeviceRecord device;
  std::array<std::uint8_t, 15> ip{};
  std::copy_n(GetParam().ip, std::strlen(GetParam().ip), ip.begin());
  device.ipAddress.CopyFrom(ip);
  device.webPort = GetParam().port;
  device.webScheme = GetParam().scheme;

  const WebTarget target = WebTargetOf(device, GetParam().repliedFrom);

  ASSERT_EQ(target.index(), GetParam().target.index());
  if (const auto* endpoint = std::get_if<Ipv4Endpoint>(&target)) {
    const auto& expected = std::get<Ipv4Endpoint>(GetParam().target);
    EXPECT_EQ(endpoint->address, expected.address);
    EXPECT_EQ(endpoint->port, expected.port);
  } else {
    EXPECT_EQ(WebReachText(std::get<WebReach>(target)), WebReachText(std::get<WebReach>(GetParam().target)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WebTargetRule,
    ::testing::Values(
        TargetCase{"itsOwnAddress", "10.0.0.5", 80, 0, kDevice, Ipv4Endpoint{kDevice, 80}},
        TargetCase{"https", "10.0.0.5", 443, 1, kDevice, Ipv4Endpoint{kDevice, 443}},
        TargetCase{"leadingZerosReadAsTheWindowReadsThem", "010.000.000.005", 8080, 0, kDevice,
                   Ipv4Endpoint{kDevice, 8080}},
        TargetCase{"anotherHost", "10.0.0.6", 80, 0, kDevice, WebReach::OtherHost},
        TargetCase{"aHostOutsideTheSegment", "192.168.1.20", 80, 0, kDevice, WebReach::OtherHost},
        TargetCase{"thisVeryHost", "127.0.0.1", 80, 0, kDevice, WebReach::OtherHost},
        TargetCase{"theSenderNotTold", "10.0.0.5", 80, 0, 0, WebReach::OtherHost},
        TargetCase{"noAddressFromNoSender", "0.0.0.0", 80, 0, 0, WebReach::OtherHost},
        TargetCase{"portZero", "10.0.0.5", 0, 0, kDevice, WebReach::NoAddress},
        TargetCase{"aName", "cam.local", 80, 0, kDevice, WebReach::NoAddress},
        TargetCase{"empty", "", 80, 0, kDevice, WebReach::NoAddress},
        TargetCase{"anUnknownScheme", "10.0.0.5", 80, 2, kDevice, WebReach::NoAddress}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(CheckWebPorts, whatIsNotToBeTriedKeepsItsStateAndNothingIsTried) {
  const WebChecks checks =
      CheckWebPorts({WebReach::NoAddress, WebReach::OtherHost}, std::chrono::milliseconds(1));

  EXPECT_EQ(checks.reach, (std::vector<WebReach>{WebReach::NoAddress, WebReach::OtherHost}));
  EXPECT_EQ(checks.ports, 0u);
  EXPECT_EQ(checks.untried, 0u);
}

TEST(CheckWebPorts, theReasonForPortsNotTriedSaysHowManyAndWhy) {
  EXPECT_EQ(UntriedReason({.reach = {}, .ports = 40, .untried = 3, .error = EMFILE}),
            "3 of the 40 web ports could not be tried: Too many open files");
}

}  // namespace
}  // namespace veltrane::cli
