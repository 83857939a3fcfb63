// SPDX-License-Identifier: MIT
#pragma once

namespace veltrane::cli {

// Holds each of descriptors 0, 1 and 2 that the program was started without. Left free, the
// first socket would take it, and what is meant for the output or the error stream would go
// to the socket. /dev/null opened for reading takes its place: reading it ends at once, and
// writing to it fails as writing to a closed descriptor does (EBADF).
void HoldClosedStandardDescriptors();

// Makes a write to a pipe or a socket that nobody reads any more fail with EPIPE, which the
// program says as a write error, instead of ending it by SIGPIPE without a word. A handler
// rather than SIG_IGN: a program started from here (xdg-open) gets SIGPIPE's default action
// back, as an ignored signal would stay ignored in it.
void FailWritesWithoutReader();

}  // namespace veltrane::cli
