// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string_view>
#include <variant>

#include "cli/error_messages.h"
#include "cli/exit_status.h"
#include "cli/invocation.h"
#include "cli/operation_endings.h"
#include "cli/stop_request.h"
#include "inventory/device_list.h"
#include "inventory/discovery.h"
#include "protocol/socket_layer.h"

namespace veltrane::cli {

// What one command works with: the sockets, the devices its last discovery found (the records
// alone, no window), where the operations' messages go, the two output streams and what tells
// a command that runs until stopped to stop; and the steps the commands share, each run
// through the operations' cores. Whether a command goes on after an operation is decided from
// the operation's outcome alone.
class Session {
 public:
  Session(SocketLayer& socketLayer, std::ostream& output, std::ostream& errorOutput,
          Stopping& stops = SignalStopping());
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Discovers the devices anew: the status its outcome ends the command with, Success to go on.
  ExitStatus Refresh(const DiscoveryLimits& limits);
  // The step QueryDevice ended at without the device: the discovery failed, no one device
  // answered as DEVICE names it (or its MAC names several), or its details query failed.
  enum class Step { Discovery, Naming, Details };
  // The device a command is about: its place in the list and its record as its details query
  // filled it; or, without it, the status to end with.
  struct QueriedDevice {
    std::size_t index = 0;
    std::optional<DeviceRecord> device;
    ExitStatus failure = ExitStatus::Success;
    Step failedAt = Step::Details;
  };
  // Discovers the devices for the invocation's whole listening time, picks the one it names
  // and queries its details (a reason for a failure printed). A device whose MAC several
  // devices answer with is refused: its requests would reach every one of them. Only the
  // whole listening tells whether several devices share a name or a MAC.
  QueriedDevice QueryDevice(const Invocation& invocation);
  // Picks the device `key` names among those the last discovery found, as QueryDevice does
  // but for the MAC several devices may answer with, which is the caller's to judge: its
  // index, or the status to end with (the reason printed).
  std::variant<std::size_t, ExitStatus> PickDevice(const DeviceKey& key,
                                                   std::chrono::milliseconds listening);
  // Queries the details of the listed device at `index`, on the interface it was first heard
  // on, into a copy of its record: the list keeps the record as the discovery found it. The
  // copy as the query filled it, or the status to end with (the message printed).
  std::variant<DeviceRecord, ExitStatus> QueryDetails(std::size_t index);

  // The status an operation's outcome ends the command with, Success to go on; the reason
  // printed where the operation has not said it.
  template <typename Outcome>
  ExitStatus Judge(Outcome outcome) {
    return Conclude(EndingOf(outcome));
  }
  ExitStatus Conclude(const Ending& ending);

  // One line on the error stream, after the program's name, said as the operations' messages
  // are (the last is kept).
  void Fail(std::string_view reason);

  // Between two rounds of a command that runs until stopped (watch, provision): the status to
  // end with when the output failed, a stop was requested, or the reader of the standard
  // output went during the wait; nothing once `interval` from the round's `start` has passed.
  std::optional<ExitStatus> AwaitNextRound(MonotonicTime start, std::chrono::milliseconds interval);

  SocketLayer& sockets;
  ErrorMessages messages;
  DeviceList devices;
  std::ostream& out;
  std::ostream& errors;
  Stopping& stopping;

 private:
  // Discovers the devices and picks the one `key` names: its index, or how it failed (the
  // reason printed).
  std::variant<std::size_t, QueriedDevice> FindDevice(const DeviceKey& key,
                                                      std::chrono::milliseconds listening);
};

}  // namespace veltrane::cli
