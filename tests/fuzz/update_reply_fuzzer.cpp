// SPDX-License-Identifier: MIT
// The reply to a network settings update, read by "Apply" from whatever arrives while it
// waits; the input is a script of datagrams (WatchedSockets::DeliverOnSend) arriving after
// the update is sent. The device answers discovery and the details query that follow.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/discovery_reply.h"
#include "inventory/network_update.h"
#include "tests/fakes/fake_tool.h"
#include "tests/fakes/scripted_devices.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/watched_sockets.h"

namespace {

using namespace veltrane;
using namespace std::chrono_literals;
using fuzz::kDeviceMac;
using fuzz::Require;

constexpr auto kUpdateWait = 20s;
constexpr std::string_view kTimeOut = "Time out:Set network info!";
// How long the device takes over its answers.
constexpr auto kAnswerDelay = 5ms;
// The update's wait, discovery, and the details query that the device answers at once.
constexpr auto kLongestApply = kUpdateWait + 2s + 2 * kAnswerDelay;

// What the first awaited reply says decides the message; no reply is a time-out.
std::vector<std::string> ExpectedMessages(const fuzz::WatchedSockets& sockets) {
  const auto& received = sockets.received();
  const auto reply = std::find_if(received.begin(), received.end(), [](const fuzz::Handout& h) {
    return fuzz::IsAwaitedReply(h, 19, 12, kDeviceMac);
  });
  if (reply == received.end()) return {std::string(kTimeOut)};
  if (fuzz::U16At(reply->bytes, 2) != 0) return {"Set network info failed!"};
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fakes::FakeSocketLayer fake;
  fuzz::WatchedSockets sockets(fake);
  fakes::ScriptedDevices scripted(fake);
  const auto& device = scripted.Add(
      {kDeviceMac, fakes::Announcement(kDeviceMac, "Storage", "192.168.1.20"),
       {{16, fakes::SystemInfoReply(kDeviceMac, "V2.1", "Storage", "Main office")},
        {18, fakes::NetworkInfoReply(kDeviceMac, 0, "192.168.1.77", "255.255.255.0",
                                       "192.168.1.1", "8.8.8.8", "8.8.4.4")}},
       kAnswerDelay});
  sockets.DeliverOnSend(19, {data, size});

  fakes::FakeToolOn<fuzz::WatchedSockets&> app{sockets};
  app.devices.AddDevice(ReadDiscoveryReply(device.announcement));
  app.window.selectedRow = 0;
  app.window.protocolChoice = 0;
  // Settings the check finds nothing in, so that the update goes out without a question.
  app.window.texts[ControlId::IpAddressEntry] = "192.168.1.77";
  app.window.texts[ControlId::SubnetMaskEntry] = "255.255.255.0";
  app.window.edited.insert(ControlId::SubnetMaskEntry);

  std::chrono::microseconds messageAt{};
  app.window.onMessage = [&](const std::string&) { messageAt = fake.elapsed(); };

  OnApply(app.tool);

  Require(!fake.sent().empty() && fuzz::U16At(fake.sent()[0].bytes, 0) == 19);
  Require(app.window.messages == ExpectedMessages(sockets));
  // A time-out comes at the wait's deadline exactly.
  if (!app.window.messages.empty() && app.window.messages[0] == kTimeOut) {
    Require(messageAt == fake.sent()[0].at + kUpdateWait);
  }
  fuzz::RequireOnlyRequestsTo(fake, kDeviceMac);
  // The device answers discovery, so it is found again: the first row with its MAC address,
  // queried afresh.
  std::size_t first = 0;
  while (first < app.devices.size() && app.devices[first].mac != kDeviceMac) ++first;
  Require(first < app.devices.size() && app.window.selectedRow == static_cast<int>(first));
  Require(app.window.enabled(ControlId::AccessViaWebButton) &&
          app.window.enabled(ControlId::ApplyButton));
  for (std::size_t i = 0; i < app.devices.size(); ++i) {
    Require(fuzz::AllTextFieldsTerminated(app.devices[i]));
  }
  fuzz::RequireOnlyPlainTextShown(app.window);
  Require(fake.elapsed() <= kLongestApply);
  Require(fake.openSockets() == 0 && fake.startups() == 0);
  return 0;
}
