// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "inventory/address_range.h"
#include "inventory/device_list.h"
#include "inventory/settings_fields.h"
#include "inventory/settings_plan.h"
#include "protocol/local_interfaces.h"
#include "protocol/message_sink.h"
#include "protocol/socket_layer.h"

namespace veltrane {

// The order of a plan's rows: as the devices were given (or, where none were chosen, as they
// answered), by MAC address, or by name as listed.
enum class PlanOrder { Arrival, Mac, Name };

// What a plan gives its devices over their own settings.
struct PlanGrant {
  // The IP addresses from the first, one a device in the rows' order, each then static;
  // nothing: each keeps its own.
  std::optional<AddressRange> range;
  // By AddressField; the IP address is not given. Nothing or empty: the device's own.
  std::array<std::optional<std::string>, kAddressFields.size()> addresses;
  PlanOrder order = PlanOrder::Arrival;
};

// The devices a plan gets rows for, in their order.
struct PlanChoice {
  std::vector<std::size_t> devices;  // indices of the list
  // Each MAC several chosen devices answer with, which gets no row: "2 devices answer with
  // the MAC address ...; no row for them, as a row would name every one of them".
  std::vector<std::string> leftOut;
  // Why no plan is made: "the range A-B holds N addresses, fewer than the M devices"; empty
  // when the plan can be made.
  std::string refusal;
};

// Of `chosen` (indices of `devices`, each device once): those whose MAC no other listed device
// answers with, in the grant's order; `asGiven`: PlanOrder::Arrival keeps the order of `chosen`
// rather than the list's.
PlanChoice ChoosePlanDevices(const DeviceList& devices, std::vector<std::size_t> chosen, const PlanGrant& grant,
                             bool asGiven, const std::vector<LocalInterface>& interfaces);

// The row of the device at place `k` of the plan, from the record its details query filled:
// its own settings with the grant's over them.
PlanRow GrantedRow(const DeviceRecord& device, const PlanGrant& grant, std::size_t k);

// A plan made: its rows (each `line` 0, theirs to number), and "NAME (MAC)" of each device whose details query failed, which
// has none.
struct MadePlan {
  std::vector<PlanRow> rows;
  std::vector<DeviceRecord> queried;  // a row's device as its details query filled it
  std::vector<std::string> missed;
};

// Queries each chosen device's details (failures told to `messages`) and makes its row.
MadePlan MakePlan(SocketLayer& sockets, MessageSink& messages, const DeviceList& devices,
                  const PlanChoice& choice, const PlanGrant& grant);

}  // namespace veltrane
