// SPDX-License-Identifier: MIT
#include "inventory/settings_update.h"

#include <algorithm>
#include <array>

#include "inventory/details_fetch.h"
#include "inventory/details_replies.h"
#include "inventory/device_list.h"
#include "inventory/network_settings_payload.h"
#include "inventory/settings_fields.h"
#include "protocol/device_exchange.h"

namespace veltrane {

namespace {

namespace payload = network_settings_payload;

// The protocol byte, then each address field: the text the user entered, cut to its 15-byte
// slot and zero-padded, or else exactly the 15 bytes the device reported, which the entry
// may not have been able to show.
std::array<std::uint8_t, payload::kSize> SettingsPayload(const ProposedSettings& proposed,
                                                         const DeviceRecord& device) {
  std::array<std::uint8_t, payload::kSize> bytes{};
  bytes[payload::kProtocolOffset] = proposed.protocol;
  for (const AddressFieldInfo& field : kAddressFields) {
    const AddressValue& value = proposed.addresses[static_cast<std::size_t>(field.field)];
    const auto destination = bytes.begin() + static_cast<std::ptrdiff_t>(field.offset);
    if (value.edited) {
      std::copy_n(value.text.begin(), std::min(value.text.size(), payload::kAddressWidth), destination);
    } else {
      std::copy_n((device.*field.reported).bytes().begin(), payload::kAddressWidth, destination);
    }
  }
  return bytes;
}

// Sends the update over `exchange` and waits for the device's answer: how it ended.
ApplyOutcome Update(DeviceExchange& exchange, MessageSink& messages, const DeviceRecord& device,
                    InterfaceIndex via, const ProposedSettings& proposed) {
  // The exchange goes on after a refused broadcast.
  ApplyOutcome ending =
      exchange.FailureReported() ? ApplyOutcome::NetworkFailed : ApplyOutcome::Applied;
  exchange.Send(Request(CMD_SET_NETWORK_INFO, device.mac, SettingsPayload(proposed, device)), via);
  const auto reply = exchange.Await({CMD_SET_NETWORK_INFO, device.mac, HEADER_SIZE}, kLongWait);
  if (!reply) {
    messages.ShowMessage("Time out:Set network info!");
    NoteFirst(ending, ApplyOutcome::TimedOut);
  } else if (ReadReply(*reply)->header.status != 0) {
    messages.ShowMessage("Set network info failed!");
    NoteFirst(ending, ApplyOutcome::Refused);
  }
  return ending;
}

}  // namespace

void NoteFirst(ApplyOutcome& ending, ApplyOutcome wrong) {
  if (ending == ApplyOutcome::Applied) ending = wrong;
}

void NoteRediscovery(ApplyOutcome& ending, ListOutcome listed) {
  if (listed != ListOutcome::Listed && listed != ListOutcome::NotSent) {
    NoteFirst(ending, ApplyOutcome::RediscoveryFailed);
  }
}

std::optional<ApplyOutcome> SendSettings(SocketLayer& sockets, MessageSink& messages,
                                         const DeviceRecord& device, InterfaceIndex via,
                                         const ProposedSettings& proposed) {
  DeviceExchange exchange(sockets, messages);
  if (!exchange.Open(kSocketVersion11)) return std::nullopt;
  ApplyOutcome ending = Update(exchange, messages, device, via, proposed);
  exchange.Close();
  if (exchange.FailureReported()) NoteFirst(ending, ApplyOutcome::NetworkFailed);  // the release
  return ending;
}

ConfirmedUpdate SendAndConfirm(SocketLayer& sockets, MessageSink& messages,
                               const DeviceRecord& device, InterfaceIndex via,
                               const ProposedSettings& proposed, const DiscoveryLimits& rediscovery) {
  const auto sent = SendSettings(sockets, messages, device, via, proposed);
  if (!sent) return {ApplyOutcome::NetworkFailed, std::nullopt};
  ConfirmedUpdate confirmed{*sent, std::nullopt};
  DeviceList found;
  NoteRediscovery(confirmed.outcome, DiscoverDevices(sockets, messages, found, rediscovery));
  const auto index = found.FindDeviceByMac(device.mac);
  if (!index) {
    NoteFirst(confirmed.outcome, ApplyOutcome::NotFoundAgain);
    return confirmed;
  }
  DeviceRecord fresh = found[*index];
  if (FetchDetails(sockets, messages, fresh, found.FirstHeardOn(*index)) != DetailsOutcome::Shown) {
    NoteFirst(confirmed.outcome, ApplyOutcome::NotShownAgain);
    return confirmed;
  }
  confirmed.device = fresh;
  return confirmed;
}

ConfirmedUpdate SendAndQuery(SocketLayer& sockets, MessageSink& messages, const DeviceRecord& device,
                             InterfaceIndex via, const ProposedSettings& proposed) {
  // The update and the query that confirms it go over one socket.
  DeviceExchange exchange(sockets, messages);
  if (!exchange.Open(kSocketVersion11)) return {ApplyOutcome::NetworkFailed, std::nullopt};
  ConfirmedUpdate confirmed{Update(exchange, messages, device, via, proposed), std::nullopt};
  exchange.Send(Request(CMD_GET_NETWORK_INFO, device.mac), via);
  if (const auto reply = exchange.Await({CMD_GET_NETWORK_INFO, device.mac, kNetworkInfoReply.length()}, kShortWait)) {
    DeviceRecord fresh = device;
    kNetworkInfoReply.CopyInto(*reply, fresh);
    confirmed.device = fresh;
  } else {
    messages.ShowMessage("Time out:get network info!");
    NoteFirst(confirmed.outcome, ApplyOutcome::NotShownAgain);
  }
  exchange.Close();
  if (exchange.FailureReported()) NoteFirst(confirmed.outcome, ApplyOutcome::NetworkFailed);
  return confirmed;
}

}  // namespace veltrane
