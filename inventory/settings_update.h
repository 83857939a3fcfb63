// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "inventory/device_record.h"
#include "inventory/discovery.h"
#include "inventory/settings_check.h"
#include "protocol/message_sink.h"
#include "protocol/socket_layer.h"

namespace veltrane {

// How an update ended: Applied, or the first thing that went wrong.
enum class ApplyOutcome {
  Applied,            // the device took the settings, was found again and its fresh ones came in
  NothingSelected,    // the window had no row selected: nothing sent
  Declined,           // the user would not send settings the check found fault with: nothing sent
  NetworkFailed,      // the sockets of the update reported a failure (its message shown)
  TimedOut,           // the device did not answer the update (the message shown)
  Refused,            // the device answered that it did not take the settings (the message shown)
  RediscoveryFailed,  // the discovery after the update reported a failure (its message shown)
  NotFoundAgain,      // the device took the settings but did not answer the discovery after
  NotShownAgain,      // found again, but its details query failed (its message shown)
};

// An update's ending keeps the first thing that went wrong.
void NoteFirst(ApplyOutcome& ending, ApplyOutcome wrong);
// Notes in `ending` how the rediscovery after an update ended. One whose request went out
// nowhere has said nothing and counts as none: the device is then not found again, which says
// so.
void NoteRediscovery(ApplyOutcome& ending, ListOutcome listed);

// The update's own exchange: sends `proposed` to the device of `device`, its current settings,
// through `via`, and awaits its answer; a time-out or a refusal is told to `messages`. Nothing
// when the exchange did not open (its failure told): nothing went out. Else Applied,
// NetworkFailed, TimedOut or Refused.
std::optional<ApplyOutcome> SendSettings(SocketLayer& sockets, MessageSink& messages,
                                         const DeviceRecord& device, InterfaceIndex via,
                                         const ProposedSettings& proposed);

// An update and what confirms it: how it ended, and the device as it reports itself now
// where its details query after the update answered.
struct ConfirmedUpdate {
  ApplyOutcome outcome = ApplyOutcome::Applied;
  std::optional<DeviceRecord> device;
};

// Sends `proposed` as SendSettings does, then finds the device again by its MAC address with
// a discovery of `rediscovery` and queries its details afresh: the steps of "Apply", on data
// alone. Every failure is told to `messages`.
ConfirmedUpdate SendAndConfirm(SocketLayer& sockets, MessageSink& messages,
                               const DeviceRecord& device, InterfaceIndex via,
                               const ProposedSettings& proposed, const DiscoveryLimits& rediscovery);

// Sends `proposed` as SendSettings does, then asks the device of its MAC address alone for its
// network settings, which confirm the update: NotShownAgain when it does not answer. The
// other devices are not asked, so an update costs the same however many share the network.
// Every failure is told to `messages`.
ConfirmedUpdate SendAndQuery(SocketLayer& sockets, MessageSink& messages, const DeviceRecord& device,
                             InterfaceIndex via, const ProposedSettings& proposed);

}  // namespace veltrane
