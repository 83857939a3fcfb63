// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/socket_layer.h"

namespace veltrane {

// Whether the platform's sockets work at all: makes a datagram socket and closes it again.
// POSIX sockets need no library start-up, so this is the program's start-up check.
bool CheckSocketInterface(SocketLayer& sockets);

}  // namespace veltrane
