// SPDX-License-Identifier: MIT
#include "tests/fuzz/details_query_fuzz.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "inventory/details_query.h"
#include "inventory/discovery_reply.h"
#include "inventory/display_text.h"
#include "tests/fakes/fake_tool.h"
#include "tests/fakes/scripted_devices.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/reply_fields.h"
#include "tests/fuzz/watched_sockets.h"

namespace veltrane::fuzz {

namespace {

using namespace std::chrono_literals;

// The query's two requests in order, each with the time-out it ends in when unanswered.
struct DetailsRequest {
  ReplyFields reply;
  const char* timeOut;
};
constexpr DetailsRequest kRequests[] = {{kSystemInfoReplyFields, "Time out:get system info!"},
                                        {kNetworkInfoReplyFields, "Time out:get network info!"}};

constexpr auto kWait = 2s;
// How long the device takes over its answers.
constexpr auto kAnswerDelay = 5ms;
// The fuzzed wait, the device's answer to the other request and, after a time-out, discovery.
constexpr auto kLongestQuery = kWait + kAnswerDelay + kWait;

bool WasAnswered(const WatchedSockets& sockets, const ReplyFields& reply) {
  return std::any_of(sockets.received().begin(), sockets.received().end(), [&](const Handout& h) {
    return IsAwaitedReply(h, reply.command, reply.length, kDeviceMac);
  });
}

std::string MacText(const MacAddress& mac) {
  char text[18];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2],
                mac[3], mac[4], mac[5]);
  return text;
}

// The panels show the record and nothing else.
void RequireShowsRecord(const fakes::FakeWindow& window, const DeviceRecord& record) {
  const auto shows = [&](ControlId control, const auto& deviceText) {
    Require(window.text(control) == DisplayText(deviceText));
  };
  shows(ControlId::FirmwareVersionField, record.firmwareVersion);
  shows(ControlId::IpAddressField, record.ipAddress);
  shows(ControlId::DescriptionField, record.description);
  shows(ControlId::IpAddressEntry, record.ipAddress);
  shows(ControlId::SubnetMaskEntry, record.subnetMask);
  shows(ControlId::GatewayEntry, record.gateway);
  shows(ControlId::PrimaryDnsEntry, record.primaryDns);
  shows(ControlId::SecondaryDnsEntry, record.secondaryDns);
  Require(window.text(ControlId::MacAddressField) == MacText(record.mac));
  const char* const status[] = {"Static ip", "DHCP"};
  Require(window.text(ControlId::IpStatusField) == (record.protocol <= 1 ? status[record.protocol] : ""));
  Require(window.protocolChoice == (record.protocol <= 1 ? record.protocol : -1));
}

// After a time-out nothing of either reply was shown, not even for a moment.
void RequireNothingShown(const fakes::FakeWindow& window) {
  for (const std::string& call : window.log) {
    if (call.starts_with("text ")) Require(call.back() == '=');
  }
}

}  // namespace

void FuzzDetailsQuery(std::uint16_t fuzzedCommand, std::span<const std::uint8_t> input) {
  fakes::FakeSocketLayer fake;
  WatchedSockets sockets(fake);
  fakes::ScriptedDevices scripted(fake);
  fakes::ScriptedDevices::Device& device =
      scripted.Add({kDeviceMac, fakes::Announcement(kDeviceMac, "Storage", "192.168.1.20"), {}, kAnswerDelay});
  if (fuzzedCommand != 16) device.replies[16] = fakes::SystemInfoReply(kDeviceMac, "V2.1", "Renamed", "Main office");
  if (fuzzedCommand != 18) {
    device.replies[18] = fakes::NetworkInfoReply(kDeviceMac, 1, "192.168.1.20", "255.255.255.0",
                                                   "192.168.1.1", "8.8.8.8", "8.8.4.4");
  }
  sockets.DeliverOnSend(fuzzedCommand, input);

  fakes::FakeToolOn<WatchedSockets&> app{sockets};
  app.devices.AddDevice(ReadDiscoveryReply(device.announcement));
  app.window.selectedRow = 0;
  app.window.log.clear();

  // Between any two receives the record changes only when the datagram handed over was the
  // awaited reply, and then to exactly that reply's bytes.
  const DeviceRecord* record = &app.devices[0];
  RecordBytes before = BytesOf(*record);
  const auto checkRecord = [&] {
    if (record == nullptr) return;
    Require(AllTextFieldsTerminated(*record));
    RecordBytes expected = before;
    if (const Handout* last = sockets.lastReceived()) {
      for (const DetailsRequest& request : kRequests) {
        const ReplyFields& reply = request.reply;
        if (IsAwaitedReply(*last, reply.command, reply.length, kDeviceMac)) {
          expected = WithFields(expected, reply.fields, last->bytes);
        }
      }
    }
    before = BytesOf(*record);
    Require(before == expected);
  };
  sockets.beforeReceive = checkRecord;
  // A time-out rediscovers the list, which releases the record: its last check is here.
  std::chrono::microseconds messageAt{};
  app.window.onMessage = [&](const std::string&) {
    checkRecord();
    record = nullptr;
    messageAt = fake.elapsed();
  };

  QueryDeviceDetails(app.tool);
  checkRecord();

  // The first request left unanswered times out, at its deadline exactly.
  std::vector<std::string> expectedMessages;
  for (std::size_t i = 0; i < std::size(kRequests); ++i) {
    if (!WasAnswered(sockets, kRequests[i].reply)) {
      expectedMessages.emplace_back(kRequests[i].timeOut);
      Require(messageAt == fake.sent().at(i).at + kWait);
      break;
    }
  }
  Require(app.window.messages == expectedMessages);
  const bool completed = expectedMessages.empty();
  Require(app.window.enabled(ControlId::AccessViaWebButton) == completed);
  Require(app.window.enabled(ControlId::ApplyButton) == completed);
  if (completed) {
    RequireShowsRecord(app.window, app.devices[0]);
  } else {
    RequireNothingShown(app.window);
  }
  RequireOnlyPlainTextShown(app.window);
  RequireOnlyRequestsTo(fake, kDeviceMac);
  Require(fake.elapsed() <= kLongestQuery);
  Require(fake.openSockets() == 0 && fake.startups() == 0);
}

}  // namespace veltrane::fuzz
