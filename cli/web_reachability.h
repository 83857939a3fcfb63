// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "protocol/socket_layer.h"

namespace veltrane::cli {

// Whether a device's web port takes a TCP connection, or why it was not tried.
enum class WebReach { Reachable, Refused, NoAnswer, NoAddress, OtherHost };

// "reachable", "refused", "no answer", "no address", "other host".
std::string_view WebReachText(WebReach reach);

// What a connection's outcome says: `error` is connect(2)'s errno, at once or after the
// wait (SO_ERROR); `completed` whether it came to an end at all within the wait.
WebReach ReachOf(bool completed, int error);

// A web port to try, through the interface its device was heard on.
struct WebPort {
  Ipv4Endpoint endpoint;
  InterfaceIndex interfaceIndex = kNoInterface;
};

// A port to try, or the state a device is reported with untried.
using WebTarget = std::variant<WebReach, WebPort>;

// What a check found: a state for every target, in their order. Where some ports could not
// be tried at all, for want of a socket, no states: how many of the `ports` were not tried,
// and the errno that said why.
struct WebChecks {
  std::vector<WebReach> reach;
  std::size_t ports = 0;
  std::size_t untried = 0;
  int error = 0;
};

// The most connections under way at once, well within the usual limit of 1024 descriptors.
inline constexpr std::size_t kMostAtOnce = 512;

// Tries a TCP connection to every port through `sockets`, in batches that are waited for
// together, each for at most `timeout`. A batch holds at most kMostAtOnce sockets, and fewer
// where no more can be had (the descriptor limit): it then ends there, and the next batch
// takes up from there once its sockets are closed. Nothing is sent on a connection made.
WebChecks CheckWebPorts(SocketLayer& sockets, const std::vector<WebTarget>& targets,
                        std::chrono::milliseconds timeout);

// "3 of the 40 web ports could not be tried: Too many open files", for checks with untried
// endpoints.
std::string UntriedReason(const WebChecks& checks);

}  // namespace veltrane::cli
