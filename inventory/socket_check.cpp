// SPDX-License-Identifier: MIT
#include "inventory/socket_check.h"

namespace veltrane {

// A failed open returns before CloseSocket is reached, so kNoSocket is never passed to it.
bool CheckSocketInterface(SocketLayer& sockets) {
  const SocketHandle socket = sockets.OpenDatagramSocket();
  if (socket == kNoSocket) return false;
  sockets.CloseSocket(socket);
  return true;
}

}  // namespace veltrane
