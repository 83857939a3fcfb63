// SPDX-License-Identifier: MIT
// veltrane-cli provision against the simulator, its devices coming and going: each device of
// the plan is sent its settings once, a factory device takes a pool address for good, what
// must never be sent is not, a refusing device is given up, and a dry run sends nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testing/plan_cameras.h"

namespace veltrane::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

// Short rounds: a minute of devices plugged in one by one, shortened by the simulator's
// schedule.
constexpr const char* kRound = "0.3";
constexpr const char* kListening = "0.2";
// An upper bound, not a pause: the waits below look at the log again every 50 ms and end as soon
// as it shows what they want.
constexpr auto kPatience = std::chrono::seconds(40);

// A camera on the factory address 127.0.0.90/8 that appears `appearMs` after the simulator
// started; `more` adds keys.
std::string Camera(int n, int appearMs, const std::string& more = "") {
  // `more` is spliced in straight after the number of appearMs, so it must be empty or begin with
  // a comma, as in `, "faults": {...}`.
  return R"({"name": ")" + CameraName(n) + R"(", "mac": ")" + CameraMac(n) +
         R"(", "ip": "127.0.0.90", "protocol": "static", "mask": "255.0.0.0", "gateway": "127.0.0.1",
            "dns1": "127.0.0.1", "dns2": "", "appearMs": )" +
         std::to_string(appearMs) + more + "}";
}

DevicesJson Devices(const std::vector<std::string>& devices) {
  std::string list;
  for (const std::string& device : devices) list += (list.empty() ? "" : ",") + device;
  return {R"({"devices": [)" + list + "]}"};
}

// The row moves camera n from the shared factory address to 127.0.1.n, so a device that has not
// had its update differs from its row. An empty name leaves the row without a name to compare; the
// trailing comma leaves the last column empty.
std::string Row(int n, const std::string& name = "") {
  return CameraMac(n) + "," + name + ",static,127.0.1." + std::to_string(n) + ",255.0.0.0,127.0.0.1,127.0.0.1,\r\n";
}

// Provision keeps running until it is signalled, so a test starts it as a CliProcess, follows its
// progress in the simulator's log, then signals it and collects the output with Wait. The helpers
// read that log through devsim, so StartDevsim has to come first.
class CliProvision : public CliPlan {
 protected:
  // Waits, bounded, until the simulator received `count` updates.
  void AwaitUpdates(std::size_t count) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (Updates(*devsim).size() < count && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The log is read afresh and compared for equality, so one update too many fails here just as
    // a time-out does. The count covers the simulator's whole life, earlier runs of the program
    // included.
    ASSERT_EQ(Updates(*devsim).size(), count);
  }
  // Waits, bounded, until `rounds` more discoveries came than had come so far.
  void AwaitRounds(std::size_t rounds) {
    const auto discoveries = [&] {
      std::size_t count = 0;
      for (const LoggedDatagram& d : Received(*devsim)) {
        // A discovery is 12 zero bytes: command 0, status 0, length 0 and no MAC address. Other
        // requests carry their command in the first byte, 18 for network info for instance, and so
        // are not counted.
        count += d.bytes.size() == 12 && std::all_of(d.bytes.begin(), d.bytes.end(), [](auto b) { return b == 0; });
      }
      return count;
    };
    // The count is taken at the call: with 5 discoveries logged and 2 rounds asked for, the wait
    // ends at 7. Tests use this after the last expected update, to give an unwanted one time to
    // appear.
    const std::size_t wanted = discoveries() + rounds;
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (discoveries() < wanted && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // At least, not exactly: the program goes on discovering while the log is read.
    ASSERT_GE(discoveries(), wanted);
  }
  std::vector<std::string> Args(const std::filesystem::path& plan, std::vector<std::string> more = {},
                                const char* interval = kRound) {
    // The state directory is the test's scratch directory, where the tests read audit.jsonl and
    // pool-state. A second run with the same arguments therefore finds what the first one left.
    std::vector<std::string> args{"provision", plan.string(), "--state-dir", scratch.path().string(),
                                  "--interval", interval, "--timeout", kListening};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  // Each MAC the simulator's log shows taking an update, with the count.
  std::map<std::string, int> Taken() {
    std::map<std::string, int> taken;
    for (const LoggedDatagram& d : Received(*devsim)) {
      // This counts devices that took an update, while Updates also lists updates that were
      // refused. One datagram may name several devices here, hence the inner loop.
      for (const std::string& mac : d.updated) ++taken[mac];
    }
    return taken;
  }
};

TEST_F(CliProvision, eachDeviceComingUpGetsItsSettingsOnceAndNoneOnARestart) {
  // The cameras appear 600 ms apart and a round is 0.3 s, so they come up over several rounds
  // instead of all answering the first discovery.
  StartDevsim(Devices({Camera(1, 0), Camera(2, 600), Camera(3, 1200), Camera(4, 1800)}));
  const auto plan = scratch.Write("plan.csv", std::string(kHeader) + Row(1) + Row(2) + Row(3) + Row(4));
  {
    CliProcess cli(Args(plan));
    AwaitUpdates(4);
    AwaitRounds(2);
    cli.Signal(SIGTERM);
    const CliRun run = cli.Wait();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("  confirmed\n"));
  }
  EXPECT_THAT(Updates(*devsim), UnorderedElementsAre(Pair(CameraMac(1), "127.0.1.1"), Pair(CameraMac(2), "127.0.1.2"),
                                                     Pair(CameraMac(3), "127.0.1.3"), Pair(CameraMac(4), "127.0.1.4")));
  EXPECT_THAT(Taken(), UnorderedElementsAre(Pair(CameraMac(1), 1), Pair(CameraMac(2), 1), Pair(CameraMac(3), 1),
                                            Pair(CameraMac(4), 1)));
  // The audit log: a line before each update and one at its end.
  const std::vector<std::string> audit = Lines(ReadFile(scratch.path() / "audit.jsonl"));
  // Four updates of two lines each make eight. The first pair belongs to one update, and its
  // "before" still shows the factory address.
  ASSERT_EQ(audit.size(), 8u);
  EXPECT_THAT(audit[0], HasSubstr(R"("outcome": "sending")"));
  EXPECT_THAT(audit[0], HasSubstr(R"("before": {"protocol": "static", "ip": "127.0.0.90")"));
  EXPECT_THAT(audit[1], HasSubstr(R"("outcome": "confirmed")"));

  CliProcess again(Args(plan));
  AwaitRounds(3);
  again.Signal(SIGTERM);
  const CliRun run = again.Wait();
  EXPECT_EQ(run.status, 0) << run.err;
  // The simulator was not restarted, so its log still holds the first run's four updates; a total
  // of four means the second run added none.
  EXPECT_EQ(Updates(*devsim).size(), 4u) << "a restart sends nothing";
  EXPECT_THAT(run.out, HasSubstr("has its settings"));
}

TEST_F(CliProvision, aFactoryDeviceKeepsItsPoolAddressAcrossAKillAndARestart) {
  // Another device holds the pool's first address already.
  StartDevsim(Devices({Camera(1, 0), Camera(2, 2500),
                       R"({"name": "Holder", "mac": "02:4e:56:00:50:01", "ip": "127.0.2.10"})"}));
  // A plan of the header alone has no rows, so whatever is sent here comes from the pool.
  const auto plan = scratch.Write("plan.csv", kHeader);
  const std::vector<std::string> pool{"--pool", "127.0.2.10-127.0.2.20", "--factory-address", "127.0.0.90"};
  {
    CliProcess cli(Args(plan, pool));
    AwaitUpdates(1);
    // SIGKILL cannot be caught, so the program gets no chance to write anything on its way out:
    // what the files hold below was written before the kill. Camera 2 appears only at 2.5 s, to
    // leave it for the second run.
    cli.Signal(SIGKILL);
    cli.Wait();
  }
  EXPECT_THAT(ReadFile(scratch.path() / "pool-state"), HasSubstr(CameraMac(1) + " 127.0.2.11\n"));
  // The line that announced the update was on disk before it went out.
  EXPECT_THAT(Lines(ReadFile(scratch.path() / "audit.jsonl")).front(),
              HasSubstr(R"("mac": ")" + CameraMac(1) + R"(", "name": "Cam-01", "interface": "lo", "attempt": 1, )"
                        R"("outcome": "sending")"));
  CliProcess cli(Args(plan, pool));
  // One update from the killed run and one for camera 2. Had the restart given camera 1 an address
  // again, the exact comparisons below would fail.
  AwaitUpdates(2);
  AwaitRounds(2);
  cli.Signal(SIGTERM);
  const CliRun run = cli.Wait();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(Updates(*devsim), UnorderedElementsAre(Pair(CameraMac(1), "127.0.2.11"), Pair(CameraMac(2), "127.0.2.12")));
  // The whole file is compared: camera 1's line survives the restart unchanged and is not doubled,
  // camera 2 follows with .12, and Holder gets no line.
  EXPECT_EQ(ReadFile(scratch.path() / "pool-state"),
            "# veltrane-cli provision: pool addresses given, MAC and address\n" + CameraMac(1) + " 127.0.2.11\n" +
                CameraMac(2) + " 127.0.2.12\n");
  EXPECT_THAT(run.out, HasSubstr("02:4e:56:00:50:01  Holder  not in the plan: left alone\n"));
  EXPECT_THAT(ReadFile(scratch.path() / "audit.jsonl"), HasSubstr(R"("pool": "pool 127.0.2.10-127.0.2.20, given now")"));
}

TEST_F(CliProvision, aCloneAndARowNamingAnotherDeviceAreNeverSent) {
  // Two devices answer with camera 1's MAC; camera 2's row names another device.
  StartDevsim(Devices({Camera(1, 0), R"({"name": "Clone", "mac": ")" + CameraMac(1) + R"(", "ip": "127.0.0.91"})",
                       Camera(2, 0)}));
  const auto plan = scratch.Write("plan.csv", std::string(kHeader) + Row(1) + Row(2, "Cam-Other"));
  CliProcess cli(Args(plan));
  // Nothing is expected to be sent, so there is no update to wait for; four rounds give a wrong
  // one the chance to show.
  AwaitRounds(4);
  cli.Signal(SIGTERM);
  const CliRun run = cli.Wait();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Updates(*devsim).empty());
  EXPECT_THAT(run.out, HasSubstr("2 devices answer with the MAC address " + CameraMac(1) + ": "));
  EXPECT_THAT(run.out, HasSubstr(": none of them is sent anything\n"));
  EXPECT_THAT(run.out, HasSubstr("line 3: the plan names the device \"Cam-Other\", but the device of " + CameraMac(2) +
                                 " reports the name \"Cam-02\". Not sent.\n"));
}

// The gateway 10.0.0.1 is outside the subnet 127.0.0.0/8 of each row: a finding of the
// settings check, which a row's force sends all the same, but never past its name.
TEST_F(CliProvision, aForcedRowIsSentDespiteTheSettingsCheckButNotToAnotherName) {
  StartDevsim(Devices({Camera(1, 0), Camera(2, 0), Camera(3, 0)}));
  const auto row = [](int n, const std::string& name, const char* force) {
    return CameraMac(n) + "," + name + ",static,127.0.1." + std::to_string(n) + ",255.0.0.0,10.0.0.1," + force + "\r\n";
  };
  const auto plan = scratch.Write("plan.csv", "mac,name,protocol,ip,mask,gateway,force\r\n" + row(1, "", "yes") +
                                                  row(2, "", "") + row(3, "Cam-Other", "yes"));
  CliProcess cli(Args(plan));
  AwaitUpdates(1);
  AwaitRounds(3);
  cli.Signal(SIGTERM);
  const CliRun run = cli.Wait();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(Updates(*devsim), UnorderedElementsAre(Pair(CameraMac(1), "127.0.1.1")));
  // The text stops before the last octet, so that each expectation can add its own row's: 1 for
  // camera 1, 2 for camera 2.
  const std::string finding = "The default gateway 10.0.0.1 is outside the subnet of the IP address (127.0.1.";
  EXPECT_THAT(run.out, HasSubstr(CameraName(1) + "  forced: " + finding + "1 with mask 255.0.0.0)"));
  EXPECT_THAT(run.out, HasSubstr(CameraName(2) + "  not sent: " + finding + "2 with mask 255.0.0.0)"));
  EXPECT_THAT(run.out, HasSubstr("line 4: the plan names the device \"Cam-Other\", but the device of " + CameraMac(3) +
                                 " reports the name \"" + CameraName(3) + "\". Not sent.\n"));
}

TEST_F(CliProvision, aRefusingDeviceIsTriedAgainThenGivenUp) {
  // The fault makes the simulator answer command 19, the update, with status 1, so the camera
  // keeps its factory address and stays due for another try.
  StartDevsim(Devices({Camera(1, 0, R"(, "faults": {"19": {"status": 1}})")}));
  const auto plan = scratch.Write("plan.csv", std::string(kHeader) + Row(1));
  const auto metrics = scratch.path() / "provision.prom";
  CliProcess cli(Args(plan, {"--metrics", metrics.string()}, "0.2"));
  AwaitUpdates(4);
  // Eight further rounds after the fourth attempt leave room for a fifth, which must not come.
  AwaitRounds(8);
  cli.Signal(SIGTERM);
  const CliRun run = cli.Wait();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Updates(*devsim).size(), 4u) << "given up after the fourth";
  EXPECT_TRUE(Taken().empty());
  EXPECT_THAT(run.out, HasSubstr("given up after 4 attempts"));
  EXPECT_THAT(ReadFile(scratch.path() / "audit.jsonl"), HasSubstr(R"("outcome": "given up")"));
  // The failure counter counts attempts, four for this one camera; the given-up figure counts
  // devices, so it is one.
  EXPECT_THAT(ReadFile(metrics), HasSubstr("veltrane_provision_failed_total 4\n"));
  EXPECT_THAT(ReadFile(metrics), HasSubstr("veltrane_provision_given_up_devices 1\n"));
}

TEST_F(CliProvision, sigtermFinishesTheUpdateUnderWayAndEndsWithZero) {
  // The update's answer comes a second late: the signal comes while it is awaited.
  StartDevsim(Devices({Camera(1, 0, R"(, "faults": {"19": {"delayMs": 1000}})"), Camera(2, 0)}));
  const auto plan = scratch.Write("plan.csv", std::string(kHeader) + Row(1) + Row(2));
  CliProcess cli(Args(plan));
  // The simulator logs the update on receipt, but its answer is held back for 1000 ms, so this
  // returns while the program is still waiting for it.
  AwaitUpdates(1);
  cli.Signal(SIGTERM);
  const CliRun run = cli.Wait();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(Updates(*devsim), UnorderedElementsAre(Pair(CameraMac(1), "127.0.1.1"))) << "none after it";
  const std::vector<std::string> audit = Lines(ReadFile(scratch.path() / "audit.jsonl"));
  // One update leaves its "sending" line and its closing line. That the second says "confirmed"
  // shows the late answer was still awaited after the signal; camera 2, present from the start and
  // in the plan, got nothing.
  ASSERT_EQ(audit.size(), 2u);
  EXPECT_THAT(audit[1], HasSubstr(R"("outcome": "confirmed")"));
}

TEST_F(CliProvision, aDryRunSaysWhatItWouldSendAndSendsNothing) {
  StartDevsim(Devices({Camera(1, 0), Camera(2, 0)}));
  const auto plan = scratch.Write("plan.csv", std::string(kHeader) + Row(1));
  CliProcess cli(Args(plan, {"--dry-run", "--pool", "127.0.2.10-127.0.2.20", "--factory-address", "127.0.0.90"}));
  AwaitRounds(3);
  cli.Signal(SIGTERM);
  const CliRun run = cli.Wait();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Updates(*devsim).empty());
  EXPECT_THAT(run.out, HasSubstr("dry run, would send: ip 127.0.0.90 -> 127.0.1.1"));
  EXPECT_THAT(run.out, HasSubstr("dry run, would send: ip 127.0.0.90 -> 127.0.2.10"));
  // Pool addresses are kept across restarts, so one recorded by a dry run would bind a later real
  // run.
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "pool-state"));
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "audit.jsonl"));
}

}  // namespace
}  // namespace veltrane::e2e
