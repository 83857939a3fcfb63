// SPDX-License-Identifier: MIT
#include "cli/web_reachability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>

#include "cli/web_target.h"
#include "tests/fakes/fake_socket_layer.h"

namespace veltrane::cli {
namespace {

// One way a connection attempt can end, as the two inputs of `ReachOf`, and the words
// `WebReachText` must give for the result.
struct ReachCase {
  const char* name;
  // False when the wait ended with the connection still under way. The one such case carries error
  // 0, so 0 means success only together with `completed`.
  bool completed;
  int error;
  const char* text;
};

class ConnectionOutcome : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ConnectionOutcome, saysWhetherTheWebPortAnswered) {
  EXPECT_EQ(WebReachText(ReachOf(GetParam().completed, GetParam().error)), GetParam().text);
}

// Only ECONNREFUSED counts as an answer among the errors here. A completed attempt that ended in
// ETIMEDOUT reads the same as one that never completed, so `completed` alone must not decide the
// text.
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
constexpr InterfaceIndex kHeardOn{4};          // where it came in

struct TargetCase {
  const char* name;
  const char* ip;
  std::uint16_t port;
  std::uint8_t scheme;
  std::uint32_t repliedFrom;
  WebTarget target;
  // GoogleTest finds this by argument lookup and prints the case's name in a failure instead of
  // the raw bytes of the struct.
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

  const WebTarget target = WebTargetOf(device, GetParam().repliedFrom, kHeardOn);

  // An assertion that stops the test, because the `std::get` calls below throw if the two variants
  // hold different alternatives.
  ASSERT_EQ(target.index(), GetParam().target.index());
  if (const auto* port = std::get_if<WebPort>(&target)) {
    const auto& expected = std::get<WebPort>(GetParam().target);
    EXPECT_EQ(port->endpoint.address, expected.endpoint.address);
    EXPECT_EQ(port->endpoint.port, expected.endpoint.port);
    // The interface must come through unchanged from the argument of `WebTargetOf`, as the
    // connection is later made through it.
    EXPECT_EQ(port->interfaceIndex, expected.interfaceIndex);
  } else {
    EXPECT_EQ(WebReachText(std::get<WebReach>(target)), WebReachText(std::get<WebReach>(GetParam().target)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WebTargetRule,
    ::testing::Values(
        TargetCase{"itsOwnAddress", "10.0.0.5", 80, 0, kDevice, WebPort{{kDevice, 80}, kHeardOn}},
        TargetCase{"https", "10.0.0.5", 443, 1, kDevice, WebPort{{kDevice, 443}, kHeardOn}},
        TargetCase{"leadingZerosReadAsTheWindowReadsThem", "010.000.000.005", 8080, 0, kDevice,
                   WebPort{{kDevice, 8080}, kHeardOn}},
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

using namespace std::chrono_literals;

// The limit for one batch of ports, not for a whole run: three silent batches take 300 ms.
constexpr auto kTimeout = 100ms;

// Ports at 10.1.0.1 on, the n-th at 10.1.0.(n+1), each heard on `kHeardOn`.
WebTarget PortAt(std::uint32_t n) { return WebPort{{0x0A010001 + n, 80}, kHeardOn}; }

// GoogleTest builds a new fixture for each test, so connects, elapsed time and scripted answers
// start fresh there. Within one test they add up over several calls of `Check`.
class CheckWebPortsOnFake : public ::testing::Test {
 protected:
  WebChecks Check(const std::vector<WebTarget>& targets) { return CheckWebPorts(sockets, targets, kTimeout); }

  // `count` ports, silent unless a test scripts their answers.
  static std::vector<WebTarget> Ports(std::uint32_t count) {
    std::vector<WebTarget> targets;
    for (std::uint32_t n = 0; n < count; ++n) targets.push_back(PortAt(n));
    return targets;
  }

  // Answers and failures must be set here before `Check` runs; what was tried and how long it took
  // is read from it afterwards.
  fakes::FakeSocketLayer sockets;
};

TEST_F(CheckWebPortsOnFake, whatIsNotToBeTriedKeepsItsStateAndNothingIsTried) {
  const WebChecks checks = Check({WebReach::NoAddress, WebReach::OtherHost});

  // `reach` has one entry for each target, in the order of the targets, including those that are
  // not ports.
  EXPECT_EQ(checks.reach, (std::vector<WebReach>{WebReach::NoAddress, WebReach::OtherHost}));
  // `ports` counts the targets that hold a `WebPort`, not the length of the list, so it is 0 for
  // two targets here.
  EXPECT_EQ(checks.ports, 0u);
  EXPECT_EQ(checks.untried, 0u);
  EXPECT_TRUE(sockets.connects().empty());
  EXPECT_EQ(sockets.elapsed(), 0us) << "nothing to wait for";
}

struct AnswerCase {
  const char* name;
  // The pair is the delay until the connection ends and its errno, 0 for accepted: `{5ms,
  // ECONNREFUSED}` is refused after 5 ms.
  std::optional<fakes::FakeSocketLayer::ConnectAnswer> answer;  // none: silent
  WebReach reach;
};

// The fixture already derives from `::testing::Test`, so the parameter comes in through
// `WithParamInterface`; `TestWithParam` would add a second `Test` base.
class WebPortAnswer : public CheckWebPortsOnFake, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(WebPortAnswer, isToldByHowTheConnectionEnded) {
  if (GetParam().answer) sockets.connectAnswers[0x0A010001] = *GetParam().answer;

  const WebChecks checks = Check({PortAt(0)});

  EXPECT_EQ(checks.reach, std::vector<WebReach>{GetParam().reach});
  // Stops the test unless there was exactly one attempt, since the lines below index the first.
  ASSERT_EQ(sockets.connects().size(), 1u);
  EXPECT_EQ(sockets.connects()[0].destination.address, 0x0A010001u);
  EXPECT_EQ(sockets.connects()[0].destination.port, 80);
  EXPECT_EQ(sockets.connects()[0].interfaceIndex, kHeardOn) << "tried through where the device was heard";
  // Holds for the silent and late cases too: a socket whose connection is still under way at the
  // deadline has to be closed as well.
  EXPECT_EQ(sockets.openSockets(), 0u);
}

// The deadline itself still counts: an answer at 100 ms is `Reachable`, one at 100 ms and 1 µs is
// `NoAnswer`. The zero delay covers a connection that is accepted without any waiting.
INSTANTIATE_TEST_SUITE_P(
    Answers, WebPortAnswer,
    ::testing::Values(AnswerCase{"accepted", fakes::FakeSocketLayer::ConnectAnswer{5ms, 0}, WebReach::Reachable},
                      AnswerCase{"acceptedAtOnce", fakes::FakeSocketLayer::ConnectAnswer{0us, 0}, WebReach::Reachable},
                      AnswerCase{"refused", fakes::FakeSocketLayer::ConnectAnswer{5ms, ECONNREFUSED}, WebReach::Refused},
                      AnswerCase{"unreachable", fakes::FakeSocketLayer::ConnectAnswer{5ms, EHOSTUNREACH},
                                 WebReach::NoAnswer},
                      AnswerCase{"acceptedAtTheDeadline", fakes::FakeSocketLayer::ConnectAnswer{kTimeout, 0},
                                 WebReach::Reachable},
                      AnswerCase{"acceptedJustAfterTheDeadline",
                                 fakes::FakeSocketLayer::ConnectAnswer{kTimeout + 1us, 0}, WebReach::NoAnswer},
                      AnswerCase{"silent", std::nullopt, WebReach::NoAnswer}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(CheckWebPortsOnFake, theWaitEndsWithTheLastAnswerOrAtTheDeadline) {
  sockets.connectAnswers[0x0A010001] = {3ms, 0};
  sockets.connectAnswers[0x0A010002] = {7ms, ECONNREFUSED};

  // The target that is not tried stands between the two ports, so results stored by order of
  // connection instead of by target position would land in the wrong place.
  EXPECT_EQ(Check({PortAt(0), WebReach::OtherHost, PortAt(1)}).reach,
            (std::vector<WebReach>{WebReach::Reachable, WebReach::OtherHost, WebReach::Refused}));
  EXPECT_EQ(sockets.elapsed(), 7ms) << "every port answered: no waiting on to the deadline";

  // One silent port among them holds the wait to the deadline, and no longer.
  const auto start = sockets.elapsed();
  EXPECT_EQ(Check({PortAt(0), PortAt(2), PortAt(1)}).reach,
            (std::vector<WebReach>{WebReach::Reachable, WebReach::NoAnswer, WebReach::Refused}));
  // The fake's time runs on from the first `Check`, which used 7 ms, so only the difference
  // belongs to this call.
  EXPECT_EQ(sockets.elapsed() - start, kTimeout);
}

TEST_F(CheckWebPortsOnFake, manyPortsAreTriedInBatchesEachWaitedForOnce) {
  // Two full batches and a remainder of three, so a short last batch is covered too. With no
  // answers scripted, each batch runs to its deadline.
  const std::uint32_t count = 2 * kMostAtOnce + 3;

  const WebChecks checks = Check(Ports(count));

  EXPECT_EQ(checks.reach, std::vector<WebReach>(count, WebReach::NoAnswer));
  EXPECT_EQ(sockets.connects().size(), count) << "each port tried once";
  // Equality checks both sides: the limit is not exceeded, and a batch does use all of it.
  EXPECT_EQ(sockets.mostOpenAtOnce(), kMostAtOnce);
  EXPECT_EQ(sockets.elapsed(), 3 * kTimeout) << "three batches, each waited for once";
  EXPECT_EQ(sockets.openSockets(), 0u);
}

TEST_F(CheckWebPortsOnFake, aDescriptorLimitMakesTheBatchesSmallerAndEveryPortIsStillTried) {
  // Lets the fake have two sockets open at a time, fewer than the five ports need.
  sockets.mostOpen = 2;
  // Even n accept and odd n refuse, so neighbouring results differ and a shifted result would
  // show.
  for (std::uint32_t n = 0; n < 5; ++n) sockets.connectAnswers[0x0A010001 + n] = {1ms, n % 2 == 0 ? 0 : ECONNREFUSED};

  const WebChecks checks = Check(Ports(5));

  // Running out of sockets part way is no failure as long as closing a finished batch lets the
  // next one open its own.
  EXPECT_EQ(checks.untried, 0u);
  EXPECT_EQ(checks.reach, (std::vector<WebReach>{WebReach::Reachable, WebReach::Refused, WebReach::Reachable,
                                                 WebReach::Refused, WebReach::Reachable}));
  EXPECT_EQ(sockets.mostOpenAtOnce(), 2u);
  EXPECT_EQ(sockets.connects().size(), 5u);
  // Each port answers after 1 ms, so three batches take 3 × 1 ms.
  EXPECT_EQ(sockets.elapsed(), 3ms) << "batches of two, two and one";
}

TEST_F(CheckWebPortsOnFake, withNoSocketToBeHadNothingIsTriedAndTheRunIsToldWhy) {
  // Not even the first socket can be opened, so there is no batch to finish and nothing to free by
  // waiting.
  sockets.mostOpen = 0;

  const WebChecks checks = Check({WebReach::NoAddress, PortAt(0), PortAt(1)});

  // The whole result is empty, even the entry for `NoAddress` at the front. Code that reads
  // `reach` by target position must therefore look at `untried` first.
  EXPECT_TRUE(checks.reach.empty()) << "an untried port is never told as no answer";
  // The `NoAddress` target is left out of both counts, which is why three targets give 2.
  EXPECT_EQ(checks.ports, 2u);
  EXPECT_EQ(checks.untried, 2u);
  EXPECT_EQ(checks.error, EMFILE);
  EXPECT_TRUE(sockets.connects().empty());
}

TEST_F(CheckWebPortsOnFake, aSocketThatCannotBeOpenedGivesTheLayersReason) {
  // Makes opening the socket fail with the errno set on the next line, which must travel through
  // `WebChecks` into the text.
  sockets.fail.streamSocket = true;
  sockets.fail.lastError = EACCES;

  const WebChecks checks = Check({PortAt(0)});

  EXPECT_EQ(checks.untried, 1u);
  EXPECT_EQ(UntriedReason(checks), "1 of the 1 web ports could not be tried: Permission denied");
}

// The result is filled in by hand, with no sockets involved. The untried count comes first and the
// total second, and EMFILE is turned into the system's words for it.
TEST(CheckWebPorts, theReasonForPortsNotTriedSaysHowManyAndWhy) {
  EXPECT_EQ(UntriedReason({.reach = {}, .ports = 40, .untried = 3, .error = EMFILE}),
            "3 of the 40 web ports could not be tried: Too many open files");
}

}  // namespace
}  // namespace veltrane::cli
