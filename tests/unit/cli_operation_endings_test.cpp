// SPDX-License-Identifier: MIT
// How veltrane-cli ends after each outcome of the operations it runs: from the outcome alone,
// on a window the operation never touched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>

#include "cli/session.h"
#include "tests/fakes/fake_socket_layer.h"

namespace veltrane::cli {
namespace {

using ::testing::IsEmpty;

// Passes outcome values straight to Session::Judge, without running a list, details or apply
// operation, and compares the exit status and the added error text with a table row. The variant
// lets one table hold outcomes of three types, and the visit in the test hands Judge the type that
// is held. Each case gets a fresh fake socket layer and fresh streams, so the text is that of one
// judgement alone.
struct EndingCase {
  const char* name;
  std::variant<ListOutcome, DetailsOutcome, ApplyOutcome> outcome;
  ExitStatus status;
  std::string errors;  // what the command says besides the operation's own messages
  // googletest finds this by argument-dependent lookup and prints the case's name instead of the
  // bytes of the struct.
  friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }
};

class CliOperationEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(CliOperationEnding, decidesTheExitStatusFromTheOutcomeAlone) {
  const EndingCase& c = GetParam();
  fakes::FakeSocketLayer sockets;
  std::ostringstream out;
  std::ostringstream errors;
  Session session(sockets, out, errors);

  const ExitStatus status =
      std::visit([&](auto outcome) { return session.Judge(outcome); }, c.outcome);

  EXPECT_EQ(static_cast<int>(status), static_cast<int>(c.status));
  EXPECT_EQ(errors.str(), c.errors);
  EXPECT_EQ(out.str(), "");
  EXPECT_THAT(sockets.calls(), IsEmpty());
}

// These two cover every row except the declined update, which ends as a bad command line.
constexpr ExitStatus kGoOn = ExitStatus::Success;
constexpr ExitStatus kFailed = ExitStatus::DevicesFailed;

INSTANTIATE_TEST_SUITE_P(
    Table, CliOperationEnding,
    ::testing::Values(
        EndingCase{"listed", ListOutcome::Listed, kGoOn, ""},
        EndingCase{"listNetworkFailed", ListOutcome::NetworkFailed, kFailed, ""},
        EndingCase{"listWithoutServerSocket", ListOutcome::ServerSocketFailed, kFailed, ""},
        // No message has said it.
        EndingCase{"listNotSent", ListOutcome::NotSent, kFailed,
                   "veltrane-cli: the request for devices could not be sent on any interface\n"},
        EndingCase{"detailsShown", DetailsOutcome::Shown, kGoOn, ""},
        EndingCase{"detailsWithNothingSelected", DetailsOutcome::NothingSelected, kFailed,
                   "veltrane-cli: no device is selected\n"},
        EndingCase{"detailsNetworkFailed", DetailsOutcome::NetworkFailed, kFailed, ""},
        EndingCase{"detailsTimedOut", DetailsOutcome::TimedOut, kFailed, ""},
        EndingCase{"applied", ApplyOutcome::Applied, kGoOn, ""},
        EndingCase{"applyWithNothingSelected", ApplyOutcome::NothingSelected, kFailed,
                   "veltrane-cli: no device is selected: nothing sent\n"},
        EndingCase{"applyDeclined", ApplyOutcome::Declined, ExitStatus::BadCommandLine,
                   "veltrane-cli: nothing sent; --force sends the settings all the same\n"},
        EndingCase{"applyNetworkFailed", ApplyOutcome::NetworkFailed, kFailed, ""},
        EndingCase{"applyTimedOut", ApplyOutcome::TimedOut, kFailed, ""},
        EndingCase{"applyRefused", ApplyOutcome::Refused, kFailed, ""},
        EndingCase{"applyRediscoveryFailed", ApplyOutcome::RediscoveryFailed, kFailed, ""},
        EndingCase{"applyNotFoundAgain", ApplyOutcome::NotFoundAgain, kFailed,
                   "veltrane-cli: the device took the update but did not answer the discovery "
                   "after it, so its new settings are not confirmed\n"},
        EndingCase{"applyNotShownAgain", ApplyOutcome::NotShownAgain, kFailed, ""}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace veltrane::cli
