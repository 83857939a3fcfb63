// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "protocol/socket_layer.h"

namespace veltrane::cli {

// Whether a device's web port takes a TCP connection.
enum class WebReach { Reachable, Refused, NoAnswer, NoAddress };

// "reachable", "refused", "no answer", "no address".
std::string_view WebReachText(WebReach reach);

// What a connection's outcome says: `error` is connect(2)'s errno, at once or after the
// wait (SO_ERROR); `completed` whether it came to an end at all within the wait.
WebReach ReachOf(bool completed, int error);

// Tries a TCP connection to every endpoint at once, non-blocking, and waits for them all
// together for at most `timeout`. Nothing for an endpoint is NoAddress. One result an
// endpoint, in their order; nothing is sent on a connection that is made.
std::vector<WebReach> CheckWebPorts(const std::vector<std::optional<Ipv4Endpoint>>& endpoints,
                                    std::chrono::milliseconds timeout);

}  // namespace veltrane::cli
