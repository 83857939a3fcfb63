// SPDX-License-Identifier: MIT
// A thousand discoveries and a thousand details queries against veltrane-devsim over the
// real POSIX sockets leave no descriptor open and the heap where it was. The clock runs
// ahead in each pause once the replies are in, so a run takes seconds instead of half an
// hour while every request and reply really travels. Runs only inside scripts/isolated-net.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <span>
#include <string>

#include "inventory/details_query.h"
#include "inventory/discovery.h"
#include "protocol/posix_socket_layer.h"
#include "testing/devsim_process.h"
#include "tests/e2e/robustness/fast_forward_socket_layer.h"
#include "tests/e2e/robustness/resources.h"
#include "tests/fakes/fake_tool.h"

namespace veltrane::robustness {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kRuns = 1'000;
// Runs before the first count, so that what is made once (the socket layer's receive
// queues, the window's fields) is already there.
constexpr int kWarmUpRuns = 10;
// A real pause of each hundred, once the simulator has answered.
constexpr std::chrono::milliseconds kRealPause{2};
// Far less than one record (over 200 bytes) or one receive buffer kept per run would make.
constexpr long long kHeapGrowthBound = 32 << 10;

// Both devices answer a discovery; only the subject is asked for its details.
int RepliesTo(std::span<const std::uint8_t> request) { return request[0] == 0 ? 2 : 1; }

const e2e::DevicesJson kDevices{R"({"devices": [
  {"name": "Subject", "mac": "02:00:00:00:07:01", "ip": "192.168.7.20", "firmware": "2.05",
   "description": "under test", "protocol": "static", "mask": "255.255.255.0"},
  {"name": "Sound", "mac": "02:00:00:00:07:02", "ip": "10.7.0.30", "protocol": "dhcp"}]})"};

struct Run {
  std::string name;
  std::function<void(ToolContext&)> operation;
  // Fields the window shows after each operation.
  std::map<ControlId, std::string> shown;
};

void PrintTo(const Run& run, std::ostream* out) { *out << run.name; }

struct Figures {
  std::size_t descriptors;
  long long heap;
  std::size_t resident;
};

Figures Measure() {
  return {OpenDescriptors(), static_cast<long long>(HeapInUse()), ResidentBytes()};
}

class ResourceHygiene : public ::testing::TestWithParam<Run> {
 protected:
  // Runs the operation `count` times, each seeing exactly the two devices and no message.
  void RunOperation(int count) {
    for (int i = 0; i < count && !HasFatalFailure(); ++i) {
      GetParam().operation(app.tool);
      ASSERT_THAT(app.window.rows, ElementsAre("Subject", "Sound")) << "run " << i;
      ASSERT_THAT(app.window.messages, IsEmpty()) << "run " << i;
      for (const auto& [field, text] : GetParam().shown) ASSERT_EQ(app.window.text(field), text);
      app.window.log.clear();  // the fake's own record of calls, not the tool's
    }
  }

  e2e::DevsimProcess devsim{kDevices};
  PosixSocketLayer posix;
  FastForwardSocketLayer sockets{posix, kRealPause, RepliesTo};
  fakes::FakeToolOn<FastForwardSocketLayer&> app{sockets};
};

TEST_P(ResourceHygiene, shouldLeaveNoDescriptorOpenAndTheHeapWhereItWas) {
  // The subject is listed and selected for the details queries.
  app.devices.ClearDevices();
  DiscoverDevices(app.tool);
  app.window.SelectDeviceRow(0);
  ASSERT_NO_FATAL_FAILURE(RunOperation(kWarmUpRuns));
  const Figures before = Measure();
  const auto started = std::chrono::steady_clock::now();

  ASSERT_NO_FATAL_FAILURE(RunOperation(kRuns));

  const Figures after = Measure();
  std::cout << "[ figures  ] " << kRuns << " " << GetParam().name << " in "
            << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()
            << " s: descriptors " << before.descriptors << " -> " << after.descriptors
            << ", heap in use " << before.heap << " -> " << after.heap << " bytes, resident "
            << before.resident << " -> " << after.resident << " bytes\n";
  EXPECT_EQ(after.descriptors, before.descriptors);
  EXPECT_LT(after.heap - before.heap, kHeapGrowthBound);
}

INSTANTIATE_TEST_SUITE_P(
    AThousandOfEach, ResourceHygiene,
    ::testing::Values(Run{"discoveries",
                          [](ToolContext& tool) {
                            tool.devices.ClearDevices();
                            DiscoverDevices(tool);
                          },
                          {}},
                      Run{"details_queries", QueryDeviceDetails,
                          {{ControlId::DescriptionField, "under test"},
                           {ControlId::MacAddressField, "02:00:00:00:07:01"},
                           {ControlId::SubnetMaskEntry, "255.255.255.0"}}}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace veltrane::robustness
