// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <vector>

#include "cli/commands.h"
#include "tests/fakes/fake_cameras.h"
#include "tests/fakes/fake_socket_layer.h"
#include "tests/fakes/scripted_devices.h"

namespace veltrane::cli {

// A stop that comes when the test says: each wait between rounds passes on the fake's virtual
// clock and then calls `onWait` with the number of waits so far, which may change the devices
// for the next round or ask for the stop. A thousand waits end a run the test forgot to stop.
class ScriptedStopping final : public Stopping {
 public:
  explicit ScriptedStopping(fakes::FakeSocketLayer& sockets) : sockets_(sockets) {}

  void Arm() override {}
  bool Requested() override { return requested; }
  Waking Wait(std::chrono::milliseconds duration, int) override {
    sockets_.Sleep(duration);
    if (onWait) onWait(++waits_);
    if (waits_ >= kMostWaits) requested = true;
    return requested ? Waking::Stopped : Waking::Elapsed;
  }
  int waits() const { return waits_; }

  bool requested = false;
  std::function<void(int waits)> onWait;

 private:
  static constexpr int kMostWaits = 1000;
  fakes::FakeSocketLayer& sockets_;
  int waits_ = 0;
};

// One of veltrane-cli's commands over the fake socket layer, with scripted devices, its two
// output streams kept for the test to read.
class CliCommandTest : public ::testing::Test {
 protected:
  ExitStatus Run(ExitStatus (*command)(Session&, const Invocation&)) {
    Session session(sockets, out, errors, stopping);
    return command(session, invocation);
  }

  // From here on every scripted device takes the updates sent to it: it answers each with
  // success and reports what it was sent from then on, as the simulator does.
  void TakeUpdates() { fakes::TakeUpdates(sockets, scripted); }

  // The command of each request sent, in order.
  std::vector<int> SentCommands() const {
    std::vector<int> commands;
    for (const auto& sent : sockets.sent()) commands.push_back(sent.bytes[0] | sent.bytes[1] << 8);
    return commands;
  }

  fakes::FakeSocketLayer sockets;
  fakes::ScriptedDevices scripted{sockets};
  ScriptedStopping stopping{sockets};
  std::ostringstream out;
  std::ostringstream errors;
  Invocation invocation;
};

}  // namespace veltrane::cli
