// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "inventory/device_list.h"
#include "inventory/finding_lines.h"
#include "inventory/settings_plan.h"
#include "inventory/settings_row.h"
#include "inventory/update_order.h"
#include "protocol/local_interfaces.h"
#include "protocol/message_sink.h"
#include "protocol/socket_layer.h"

namespace veltrane {

// A row of a plan refused before anything is asked: where several listed devices answer with
// its MAC, its update would reach every one of them.
struct RowRefusal {
  std::size_t line = 0;  // the row's line in the plan
  std::string text;      // "2 devices answer with the MAC address ...; the row names none of them, nothing sent"
};

// Every row whose MAC several listed devices answer with, in the plan's order; none: the plan
// may be reviewed.
std::vector<RowRefusal> ClashingRows(const std::vector<PlanRow>& plan, const DeviceList& devices,
                                     const std::vector<LocalInterface>& interfaces);

// A plan reviewed over the listed devices before anything is sent.
struct PlanReview {
  // A row each of the plan's, in its order: its heading ("line N, MAC (NAME)"), its device as
  // its details query found it, its request, changes and findings. A row whose MAC no listed
  // device has is there without its device.
  std::vector<SettingsRow> rows;
  // The row whose details query failed (its failure told), where the review ended: the last
  // of `rows`, without its device, those before it reviewed; nothing may be sent.
  std::optional<std::size_t> unqueried;
  // Every finding, each row's own in turn, then the plan's (a name another device reports,
  // a MAC no device has, an address on two rows or outside the plan...), as FindingLines
  // prints them; a finding of the plan about other rows too is never forced.
  std::vector<RowFinding> findings;
  // Why nothing may be sent however it is forced: rows that each want the address the next
  // holds, round to the first, with no free address to pass through. Empty: none.
  std::string refusal;
  // The updates in the order that never lets two devices hold one address; `move` is a row's
  // index. A row whose device was not found is a step too, which fails.
  std::vector<UpdateStep> steps;
};

// Queries each row's device once (over the interface it was first heard on; failures told to
// `messages`), checks each row's settings and the plan as a whole, and orders the updates.
// `reviewed` hears each row with its device as soon as it is reviewed, before the next
// device is asked. `queried`: the records the plan was just made from (a row each, in its
// order), which are not asked again.
PlanReview ReviewPlan(SocketLayer& sockets, MessageSink& messages, const DeviceList& devices,
                      const std::vector<PlanRow>& plan,
                      const std::function<void(const SettingsRow&)>& reviewed = {},
                      const std::vector<DeviceRecord>& queried = {});

}  // namespace veltrane
