// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <sstream>

#include "cli/commands.h"
#include "tests/fakes/fake_socket_layer.h"
#include "tests/fakes/scripted_devices.h"

namespace veltrane::cli {

// One of veltrane-cli's commands over the fake socket layer, with scripted devices, its two
// output streams kept for the test to read.
class CliCommandTest : public ::testing::Test {
 protected:
  ExitStatus Run(ExitStatus (*command)(Session&, const Invocation&)) {
    Session session(sockets, out, errors);
    return command(session, invocation);
  }

  testing::FakeSocketLayer sockets;
  testing::ScriptedDevices scripted{sockets};
  std::ostringstream out;
  std::ostringstream errors;
  Invocation invocation;
};

}  // namespace veltrane::cli
