// SPDX-License-Identifier: MIT
#include "inventory/plan_making.h"

#include <algorithm>
#include <tuple>

#include "inventory/details_fetch.h"
#include "inventory/display_text.h"
#include "inventory/ipv4_address.h"
#include "inventory/mac_clashes.h"
#include "inventory/mac_text.h"
#include "inventory/plan_rows.h"

namespace veltrane {

namespace {

void Order(std::vector<std::size_t>& chosen, const DeviceList& devices, PlanOrder order, bool asGiven) {
  if (asGiven && order == PlanOrder::Arrival) return;
  const auto key = [&](std::size_t i) {
    return std::make_tuple(order == PlanOrder::Name ? DisplayText(devices[i].name) : std::string(),
                           order == PlanOrder::Arrival ? MacAddress{} : devices[i].mac, i);
  };
  std::sort(chosen.begin(), chosen.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
}

}  // namespace

PlanChoice ChoosePlanDevices(const DeviceList& devices, std::vector<std::size_t> chosen, const PlanGrant& grant,
                             bool asGiven, const std::vector<LocalInterface>& interfaces) {
  PlanChoice choice;
  // A row names its device by MAC alone: where several devices answer with it, the row would
  // be applied to every one of them. They get none, and the plan is not whole.
  const std::vector<MacClash> clashes = MacClashes(devices);
  std::erase_if(chosen, [&](std::size_t i) {
    const MacClash* clash = ClashOf(clashes, devices[i].mac);
    if (clash != nullptr) {
      choice.leftOut.push_back(ClashText(devices, *clash, interfaces) +
                               "; no row for them, as a row would name every one of them");
    }
    return clash != nullptr;
  });
  Order(chosen, devices, grant.order, asGiven);
  if (grant.range && chosen.size() > grant.range->size()) {
    choice.refusal = "the range " + DottedQuad(grant.range->first) + "-" + DottedQuad(grant.range->last) + " holds " +
                     std::to_string(grant.range->size()) + " addresses, fewer than the " +
                     std::to_string(chosen.size()) + " devices";
  }
  choice.devices = std::move(chosen);
  return choice;
}

PlanRow GrantedRow(const DeviceRecord& device, const PlanGrant& grant, std::size_t k) {
  PlanRow row = PlanRowOf(device);
  for (std::size_t i = 0; i < row.addresses.size(); ++i) {
    if (grant.addresses[i]) row.addresses[i] = *grant.addresses[i];
  }
  if (grant.range) {
    row.protocol = 0;
    row.addresses[static_cast<std::size_t>(AddressField::IpAddress)] = DottedQuad(grant.range->at(k));
  }
  return row;
}

MadePlan MakePlan(SocketLayer& sockets, MessageSink& messages, const DeviceList& devices, const PlanChoice& choice,
                  const PlanGrant& grant) {
  MadePlan plan;
  for (std::size_t k = 0; k < choice.devices.size(); ++k) {
    const std::size_t index = choice.devices[k];
    DeviceRecord record = devices[index];
    if (FetchDetails(sockets, messages, record, devices.FirstHeardOn(index)) != DetailsOutcome::Shown) {
      plan.missed.push_back(DisplayText(devices[index].name) + " (" + MacText(devices[index].mac) + ")");
      continue;
    }
    plan.rows.push_back(GrantedRow(record, grant, k));
    plan.queried.push_back(std::move(record));
  }
  return plan;
}

}  // namespace veltrane
