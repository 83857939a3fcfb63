// SPDX-License-Identifier: MIT
#pragma once

#include "inventory/device_list.h"
#include "inventory/tool_context.h"
#include "tests/fakes/fake_socket_layer.h"
#include "tests/fakes/fake_window.h"

namespace veltrane::fakes {

// What the device operations work with, on a recording window: a base or member of a test's
// fixture. `Sockets` is the socket layer, held here, or a reference to one held elsewhere:
// `FakeToolOn<WatchedSockets&> app{watched};`. The context refers to the members, so a
// FakeToolOn is never copied or moved. Every member has an initializer, so that braces naming
// only some, `FakeTool quiet{.window = window}`, draw no missing-initializer warning.
template <typename Sockets>
struct FakeToolOn {
  Sockets sockets{};
  FakeWindow window{};
  DeviceList devices{window};
  ToolContext tool{sockets, window, devices};
};

// Everything fake, the sockets on the virtual clock.
using FakeTool = FakeToolOn<FakeSocketLayer>;

}  // namespace veltrane::fakes
