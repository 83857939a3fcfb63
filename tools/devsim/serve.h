// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>

#include "datagram_log.h"
#include "device_port.h"
#include "responder.h"

namespace devsim {

using Clock = std::chrono::steady_clock;

// Answers requests on `port` until `end`, or until the process is ended when there is none,
// as the devices present at the time since `start`. Every datagram is logged; answers go out
// in time order, each at its own delay.
void Serve(DevicePort& port, Responder& responder, DatagramLog& log, Clock::time_point start,
           std::optional<Clock::time_point> end);

}  // namespace devsim
