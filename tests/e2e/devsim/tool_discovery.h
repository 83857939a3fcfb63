// SPDX-License-Identifier: MIT
#pragma once

// A fixture that runs the tool's discovery over the real POSIX socket layer into a recording
// window, for end-to-end tests against veltrane-devsim.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory/discovery.h"
#include "protocol/posix_socket_layer.h"
#include "tests/fakes/fake_tool.h"
#include "testing/devsim_log.h"
#include "testing/devsim_process.h"

namespace veltrane::e2e {

class ToolDiscovery : public ::testing::Test, protected fakes::FakeToolOn<PosixSocketLayer> {
 protected:
  void Discover() { DiscoverDevices(tool); }

  // The simulator heard one request: 12 zero bytes, sent to the limited broadcast address.
  static void ExpectOneBroadcastDiscovery(const DevsimProcess& devsim) {
    const std::vector<std::string> lines = devsim.WaitForLogLines(1, std::chrono::seconds(5));
    ASSERT_EQ(lines.size(), 1u);
    const auto logged = ParseLogLine(lines[0]);
    ASSERT_TRUE(logged) << lines[0];
    EXPECT_EQ(logged->to, "255.255.255.255");
    EXPECT_EQ(logged->bytes, std::vector<std::uint8_t>(12, 0));
  }
};

}  // namespace veltrane::e2e
