// SPDX-License-Identifier: MIT
#pragma once

#include "inventory/device_list.h"
#include "inventory/window_ops.h"
#include "protocol/socket_layer.h"

namespace veltrane {

// What every device operation works with: the sockets, the window and its device list.
struct ToolContext {
  SocketLayer& sockets;
  WindowOps& window;
  DeviceList& devices;
};

}  // namespace veltrane
