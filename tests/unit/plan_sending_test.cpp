// SPDX-License-Identifier: MIT
// The settings run of a plan as the window drives it, over the fake socket layer: its review
// before anything is sent, then one update a call, with the progress of each step, a stop
// between two calls and the handover report of what stands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "inventory/apply_report.h"
#include "inventory/discovery.h"
#include "inventory/plan_review.h"
#include "inventory/plan_sending.h"
#include "inventory/settings_change.h"
#include "tests/fakes/fake_cameras.h"

namespace veltrane {
namespace {

using namespace std::chrono_literals;
using fakes::CameraText;
using fakes::SetNetworkInfoReply;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Messages final : public MessageSink {
 public:
  void ShowMessage(std::string_view text) override { said.emplace_back(text); }
  std::vector<std::string> said;
};

// A row of the plan giving camera `n` the address `ip`, numbered as the window numbers its
// rows.
PlanRow RowOf(std::size_t number, int n, const char* ip) {
  PlanRow row;
  row.line = number;
  row.mac = fakes::Camera(static_cast<std::uint8_t>(n));
  row.protocol = 0;
  row.addresses = {ip, "255.0.0.0", "10.0.0.1", "10.0.0.1", ""};
  return row;
}

// Three cameras on 10.0.0.91 to .93, shifted by one: each takes the address of the next.
std::vector<PlanRow> ShiftedPlan() { return {RowOf(1, 1, "10.0.0.92"), RowOf(2, 2, "10.0.0.93"), RowOf(3, 3, "10.0.0.94")}; }

class PlanSendingTest : public ::testing::Test {
 protected:
  PlanSendingTest() {
    fakes::AddCameras(scripted, 3, true);
    fakes::TakeUpdates(sockets, scripted);
    DiscoverDevices(sockets, messages, devices, {1s, {}});
  }

  // Each step's progress as "ROW STAGE: WHAT", ROW the row's index.
  PlanSending Sending(PlanReview review, bool keepGoing = false) {
    return PlanSending(sockets, messages, devices, std::move(review), 1s, keepGoing,
                       [this](std::size_t row, SendStage stage, std::string_view what) {
                         static constexpr const char* kStages[] = {"sending", "held", "ended", "skipped"};
                         progress.push_back(std::to_string(row) + " " + kStages[static_cast<int>(stage)] + ": " +
                                            std::string(what));
                       });
  }

  std::size_t UpdatesSent() const { return fakes::Updates(sockets).size(); }

  fakes::FakeSocketLayer sockets;
  fakes::ScriptedDevices scripted{sockets};
  Messages messages;
  DeviceList devices;
  std::vector<std::string> progress;
};

// Each row's device is asked for its details once and nothing is sent; the rows carry their
// headings by the window's numbers, their changes and the order of the shift, from its free
// end.
TEST_F(PlanSendingTest, reviewQueriesEachDeviceOnceAndOrdersTheShiftFromItsFreeEnd) {
  const std::size_t before = sockets.sent().size();

  const PlanReview review = ReviewPlan(sockets, messages, devices, ShiftedPlan());

  std::vector<int> commands;
  for (std::size_t i = before; i < sockets.sent().size(); ++i) commands.push_back(sockets.sent()[i].bytes[0]);
  EXPECT_THAT(commands, ElementsAre(16, 18, 16, 18, 16, 18));
  ASSERT_EQ(review.rows.size(), 3u);
  EXPECT_EQ(review.rows[0].heading, "line 1, " + CameraText(1) + " (Cam-01)");
  EXPECT_THAT(ChangeLines(*review.rows[0].device, review.rows[0].request),
              ElementsAre("Protocol: Static IP → Static IP", "IP address: 10.0.0.91 → 10.0.0.92"));
  EXPECT_FALSE(review.unqueried);
  EXPECT_THAT(review.findings, IsEmpty());
  EXPECT_EQ(review.refusal, "");
  std::vector<std::size_t> order;
  for (const UpdateStep& step : review.steps) order.push_back(step.move);
  EXPECT_THAT(order, ElementsAre(2, 1, 0));
  EXPECT_THAT(messages.said, IsEmpty());
}

// Whether the review's findings stop the plan: a row's `force` sends it despite its own
// findings, never to a device of another name; the run's force sends every one.
struct FindingsCase {
  const char* name;
  const char* ip;         // of the first row; 11.0.0.1 is outside the cameras' gateway's subnet
  const char* rowName;    // the name the first row gives its device
  bool rowForced;
  bool force;
  std::vector<std::string> lines;  // as FindingLines prints them
  bool stops;
  friend void PrintTo(const FindingsCase& c, std::ostream* os) { *os << c.name; }
};

class PlanReviewFindings : public PlanSendingTest, public ::testing::WithParamInterface<FindingsCase> {};

TEST_P(PlanReviewFindings, stopThePlanUnlessForced) {
  std::vector<PlanRow> plan = ShiftedPlan();
  plan[0].addresses[0] = GetParam().ip;
  plan[0].name = GetParam().rowName;
  plan[0].force = GetParam().rowForced;

  const PlanReview review = ReviewPlan(sockets, messages, devices, plan);

  EXPECT_EQ(FindingLines(review.findings), GetParam().lines);
  EXPECT_EQ(FindingsStop(review.findings, GetParam().force), GetParam().stops);
}

constexpr char kOutside[] =
    "Line 1: The default gateway 10.0.0.1 is outside the subnet of the IP address (11.0.0.1 with mask 255.0.0.0): "
    "the device could not reach it.";
constexpr char kOutsideForced[] =
    "Line 1 (forced): The default gateway 10.0.0.1 is outside the subnet of the IP address (11.0.0.1 with mask "
    "255.0.0.0): the device could not reach it.";
constexpr char kOtherName[] =
    "Line 1: the plan names the device \"Cam-02\", but the device of 02:4e:56:00:40:01 reports the name \"Cam-01\".";

INSTANTIATE_TEST_SUITE_P(
    Table, PlanReviewFindings,
    ::testing::Values(FindingsCase{"none", "10.0.0.92", "", false, false, {}, false},
                      FindingsCase{"itsOwn", "11.0.0.1", "", false, false, {kOutside}, true},
                      FindingsCase{"itsOwnForcedByTheRow", "11.0.0.1", "", true, false, {kOutsideForced}, false},
                      FindingsCase{"anotherNameForcedByTheRow", "10.0.0.92", "Cam-02", true, false, {kOtherName}, true},
                      FindingsCase{"anotherNameForcedByTheRun", "10.0.0.92", "Cam-02", false, true, {kOtherName}, false}),
    [](const auto& test) { return std::string(test.param.name); });

// A row is heard as soon as its device answered, before the next device is asked: what
// the caller shows of it comes then.
TEST_F(PlanSendingTest, reviewTellsEachRowBeforeTheNextDeviceIsAsked) {
  const std::size_t before = sockets.sent().size();
  std::vector<std::string> heard;

  ReviewPlan(sockets, messages, devices, ShiftedPlan(), [&](const SettingsRow& row) {
    heard.push_back(row.heading + " after " + std::to_string(sockets.sent().size() - before) + " requests");
  });

  EXPECT_THAT(heard, ElementsAre("line 1, " + CameraText(1) + " (Cam-01) after 2 requests",
                                 "line 2, " + CameraText(2) + " (Cam-02) after 4 requests",
                                 "line 3, " + CameraText(3) + " (Cam-03) after 6 requests"));
}

// Each call sends one update and tells its steps as they happen; the devices move in the
// order that never lets two hold one address.
TEST_F(PlanSendingTest, eachCallSendsOneUpdateAndTellsItsSteps) {
  PlanSending sending = Sending(ReviewPlan(sockets, messages, devices, ShiftedPlan()));

  std::vector<std::size_t> sentAfter;
  std::vector<std::size_t> worked;
  while (const auto next = sending.NextRow()) {
    worked.push_back(sending.Next());
    EXPECT_EQ(worked.back(), *next);
    sentAfter.push_back(UpdatesSent());
  }

  EXPECT_THAT(worked, ElementsAre(2, 1, 0));
  EXPECT_THAT(sentAfter, ElementsAre(1, 2, 3));
  EXPECT_THAT(fakes::Updates(sockets), ElementsAre("3 10.0.0.94", "2 10.0.0.93", "1 10.0.0.92"));
  EXPECT_THAT(progress, ElementsAre("2 sending: sending → 10.0.0.94: waiting for its answer...",
                                    "2 ended: applied and confirmed",
                                    "1 sending: sending → 10.0.0.93: waiting for its answer...",
                                    "1 ended: applied and confirmed",
                                    "0 sending: sending → 10.0.0.92: waiting for its answer...",
                                    "0 ended: applied and confirmed"));
  EXPECT_TRUE(sending.Succeeded());
  EXPECT_EQ(CountsText(sending.Counts()), "3 done, 0 failed, 0 not reached");
}

// The caller stops between two calls: nothing more goes out, the rows not reached say so in
// the counts and in the handover report.
TEST_F(PlanSendingTest, aStopBetweenTwoCallsLeavesTheRestNotReached) {
  const std::vector<PlanRow> plan = ShiftedPlan();
  PlanSending sending = Sending(ReviewPlan(sockets, messages, devices, plan));

  sending.Next();
  const std::size_t sent = sockets.sent().size();
  sockets.Sleep(5s);  // what the caller does between its calls is its own

  EXPECT_EQ(sockets.sent().size(), sent);
  EXPECT_THAT(fakes::Updates(sockets), ElementsAre("3 10.0.0.94"));
  EXPECT_FALSE(sending.Succeeded());
  EXPECT_EQ(CountsText(sending.Counts()), "1 done, 0 failed, 2 not reached");
  std::vector<std::string> outcomes;
  for (const ApplyReportRow& row : ApplyReportRows(plan, sending.rows(), "not_reached")) outcomes.push_back(row.outcome);
  EXPECT_THAT(outcomes, ElementsAre("not_reached", "not_reached", "confirmed"));
  EXPECT_EQ(OutcomeText(sending.rows()[0]), "not reached");
}

// The second update of the shift is refused by its device; what follows it, by whether the
// run keeps going.
struct FailureCase {
  const char* name;
  bool keepGoing;
  std::vector<std::string> updates;
  const char* counts;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class PlanSendingFailure : public PlanSendingTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PlanSendingFailure, aFailureEndsTheRunUnlessItKeepsGoing) {
  scripted.devices()[1].replies[19] = SetNetworkInfoReply(fakes::Camera(2), 1);
  PlanSending sending = Sending(ReviewPlan(sockets, messages, devices, ShiftedPlan()), GetParam().keepGoing);

  for (int call = 0; call < 10 && sending.NextRow(); ++call) sending.Next();

  EXPECT_EQ(fakes::Updates(sockets), GetParam().updates);
  EXPECT_EQ(CountsText(sending.Counts()), GetParam().counts);
  EXPECT_EQ(OutcomeText(sending.rows()[1]), "refused by the device: Set network info failed!");
  EXPECT_THAT(messages.said, ::testing::Contains("Set network info failed!"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlanSendingFailure,
    ::testing::Values(FailureCase{"stops", false, {"3 10.0.0.94", "2 10.0.0.93"}, "1 done, 1 failed, 1 not reached"},
                      // The second camera keeps the address the first was to take: the check at
                      // sending refuses the first, and nothing more goes out.
                      FailureCase{"keepsGoing", true, {"3 10.0.0.94", "2 10.0.0.93"}, "1 done, 2 failed, 0 not reached"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace veltrane
