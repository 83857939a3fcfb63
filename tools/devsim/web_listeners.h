// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "device.h"

namespace devsim {

// Listening TCP sockets on the web ports of the devices that ask for one, held for the
// process's life. Connections wait in the backlog and are never accepted: a made connection
// is all a reachability check looks for.
class WebListeners {
 public:
  // Throws std::runtime_error for a device whose IP address is not a loopback address, or
  // whose port cannot be listened on.
  explicit WebListeners(const std::vector<Device>& devices);
  ~WebListeners();
  WebListeners(const WebListeners&) = delete;
  WebListeners& operator=(const WebListeners&) = delete;

 private:
  std::vector<int> sockets_;
};

}  // namespace devsim
