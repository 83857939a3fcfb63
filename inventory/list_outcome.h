// SPDX-License-Identifier: MIT
#pragma once

namespace veltrane {

// How a discovery ended.
enum class ListOutcome {
  Listed,              // it listened to its end, or had enough; every device that answered is
                       // listed
  NetworkFailed,       // the sockets reported a failure (its message shown); whoever answered
                       // all the same is listed
  ServerSocketFailed,  // no stream socket for the device port (the message shown): nothing sent
  NotSent,             // the request went out on no interface, which no message says: nobody
                       // was asked
};

}  // namespace veltrane
