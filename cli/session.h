// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string_view>
#include <variant>

#include "cli/exit_status.h"
#include "cli/headless_window.h"
#include "cli/invocation.h"
#include "cli/operation_endings.h"
#include "inventory/device_list.h"
#include "inventory/discovery.h"
#include "inventory/tool_context.h"

namespace veltrane::cli {

// A discovery of `listening` that ends as soon as the device of `mac` answered. Only the
// newest record is looked at: a device already listed ended it when it was added.
DiscoveryLimits UntilHeard(const MacAddress& mac, std::chrono::milliseconds listening);

// What one command works with: the headless window, its device list and the tool over the
// given sockets, and the two output streams; and the steps the commands share, each run
// through the same operations as the window's. Whether a command goes on after an operation
// is decided from the operation's outcome alone, never from what the window shows.
class Session {
 public:
  // `force` answers the window's question whether to send settings the check found fault with.
  Session(SocketLayer& sockets, std::ostream& output, std::ostream& errorOutput, bool force);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // "Refresh list": the status its outcome ends the command with, Success to go on.
  ExitStatus Refresh(const DiscoveryLimits& limits);
  // How long QueryDevice listens: a device named by its MAC address may end the listening
  // as soon as it answered; a check against the other devices needs every one of them.
  enum class Listening { UntilFound, Whole };
  // The step QueryDevice ended at without the device: the discovery failed, no one device
  // answered as DEVICE names it, or its details query failed.
  enum class Step { Discovery, Naming, Details };
  // The device a command is about, queried; or, without it, the status to end with.
  struct QueriedDevice {
    const DeviceRecord* device = nullptr;
    ExitStatus failure = ExitStatus::Success;
    Step failedAt = Step::Details;
  };
  // Discovers the devices for the invocation's listening time, picks the one it names,
  // selects its row and queries its details, as a selection in the window does (a reason for
  // a failure printed). A name always takes the whole listening, to tell whether several
  // devices share it.
  QueriedDevice QueryDevice(const Invocation& invocation, Listening until);
  // Picks the device `key` names among those the last discovery found, as QueryDevice does:
  // its index, or the status to end with (the reason printed).
  std::variant<std::size_t, ExitStatus> PickDevice(const DeviceKey& key,
                                                   std::chrono::milliseconds listening);
  // Selects the device's row and queries its details, as a selection in the window does.
  ExitStatus QueryDetails(std::size_t index);

  // The status an operation's outcome ends the command with, Success to go on; the reason
  // printed where the operation has not said it.
  template <typename Outcome>
  ExitStatus Judge(Outcome outcome) {
    return Conclude(EndingOf(outcome));
  }
  ExitStatus Conclude(const Ending& ending);

  // One line on the error stream, after the program's name, said as the window's messages
  // are (the window keeps the last).
  void Fail(std::string_view reason);

  HeadlessWindow window;
  DeviceList devices;
  ToolContext tool;
  std::ostream& out;
  std::ostream& errors;

 private:
  // Discovers the devices and picks the one `key` names: its index, or how it failed (the
  // reason printed).
  std::variant<std::size_t, QueriedDevice> FindDevice(const DeviceKey& key,
                                                   std::chrono::milliseconds listening,
                                                   Listening until);
};

}  // namespace veltrane::cli
