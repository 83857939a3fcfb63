// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "cli/exit_status.h"
#include "cli/headless_window.h"
#include "cli/invocation.h"
#include "inventory/device_list.h"
#include "inventory/discovery.h"
#include "inventory/tool_context.h"

namespace veltrane::cli {

// What one command works with: the headless window, its device list and the tool over the
// given sockets, and the two output streams; and the steps the commands share, each run
// through the same operations as the window's.
class Session {
 public:
  // `force` answers the window's question whether to send settings the check found fault with.
  Session(SocketLayer& sockets, std::ostream& output, std::ostream& errorOutput, bool force);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // "Refresh list". False when an operation reported a failure.
  bool Refresh(const DiscoveryLimits& limits);
  // How long FindDevice listens: a device named by its MAC address may end the listening
  // as soon as it answered; a check against the other devices needs every one of them.
  enum class Listening { UntilFound, Whole };
  // Discovers the devices and picks the one `key` names: its index, or the status to end
  // with (the reason printed). A name always takes the whole listening, to tell whether
  // several devices share it.
  std::variant<std::size_t, ExitStatus> FindDevice(const DeviceKey& key,
                                                   std::chrono::milliseconds listening,
                                                   Listening until);
  // Selects the device's row and queries its details, as a selection in the window does.
  // False when the query did not complete (its message printed).
  bool QueryDetails(std::size_t index);
  // Runs an operation; false when it reported a failure.
  bool Run(const std::function<void(ToolContext&)>& operation);

  // One line on the error stream, after the program's name; kept in lastFailure.
  void Fail(std::string_view reason);

  HeadlessWindow window;
  DeviceList devices;
  ToolContext tool;
  std::ostream& out;
  std::ostream& errors;
  std::string lastFailure;
};

}  // namespace veltrane::cli
