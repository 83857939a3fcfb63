// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cli/plan_rows.h"
#include "inventory/display_text.h"
#include "inventory/ipv4_address.h"
#include "inventory/mac_clashes.h"
#include "inventory/mac_text.h"
#include "inventory/seconds_text.h"
#include "inventory/settings_fields.h"

namespace veltrane::cli {

namespace {

// The devices the plan is for, each once (a device heard twice is listed twice): every one
// found, or those named. Nothing when a name picks none or several (the reason printed).
std::optional<std::vector<std::size_t>> ChosenDevices(Session& session, const Invocation& invocation,
                                                      ExitStatus& failure) {
  std::vector<std::size_t> chosen;
  std::set<MacAddress> macs;
  const auto choose = [&](std::size_t index) {
    if (macs.insert(session.devices[index].mac).second) chosen.push_back(index);
  };
  if (invocation.plan.devices.empty()) {
    for (std::size_t i = 0; i < session.devices.size(); ++i) choose(i);
  }
  for (const DeviceKey& key : invocation.plan.devices) {
    const auto picked = session.PickDevice(key, invocation.listening);
    if (const auto* status = std::get_if<ExitStatus>(&picked)) {
      failure = *status;
      return std::nullopt;
    }
    choose(std::get<std::size_t>(picked));
  }
  return chosen;
}

// Devices named keep the order they were named in, unless another is asked for.
void Order(std::vector<std::size_t>& chosen, const DeviceList& devices, PlanOrder order, bool named) {
  if (named && order == PlanOrder::Arrival) return;
  const auto key = [&](std::size_t i) {
    return std::make_tuple(order == PlanOrder::Name ? DisplayText(devices[i].name) : std::string(),
                           order == PlanOrder::Arrival ? MacAddress{} : devices[i].mac, i);
  };
  std::sort(chosen.begin(), chosen.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
}

}  // namespace

ExitStatus RunPlan(Session& session, const Invocation& invocation) {
  const PlanRequest& plan = invocation.plan;
  if (const ExitStatus listed = session.Refresh({invocation.listening, {}});
      listed != ExitStatus::Success) {
    return listed;
  }
  if (session.devices.size() == 0) {
    session.Fail("no device answered within " + Seconds(invocation.listening) + " s");
    return ExitStatus::DevicesFailed;
  }
  ExitStatus failure = ExitStatus::Success;
  auto chosen = ChosenDevices(session, invocation, failure);
  if (!chosen) return failure;
  // A row names its device by MAC alone: where several devices answer with it, the row would
  // be applied to every one of them. They get none, and the plan is not whole.
  const std::vector<MacClash> clashes = MacClashes(session.devices);
  const std::size_t listed = chosen->size();
  std::erase_if(*chosen, [&](std::size_t i) {
    const MacClash* clash = ClashOf(clashes, session.devices[i].mac);
    if (clash != nullptr) {
      session.Fail(ClashText(session.devices, *clash, session.sockets.Interfaces()) +
                   "; no row for them, as a row would name every one of them");
    }
    return clash != nullptr;
  });
  Order(*chosen, session.devices, plan.order, !plan.devices.empty());
  if (plan.range && chosen->size() > plan.range->size()) {
    session.Fail("the range " + DottedQuad(plan.range->first) + "-" + DottedQuad(plan.range->last) +
                 " holds " + std::to_string(plan.range->size()) + " addresses, fewer than the " +
                 std::to_string(chosen->size()) + " devices");
    return ExitStatus::BadCommandLine;
  }
  // Every row is made before the first is written; the devices whose details did not come
  // are named after, and the exit status says the plan is short of them.
  std::string text = PlanHeaderLine();
  std::string missed;
  for (std::size_t k = 0; k < chosen->size(); ++k) {
    const auto queried = session.QueryDetails((*chosen)[k]);
    if (std::holds_alternative<ExitStatus>(queried)) {
      const DeviceRecord& device = session.devices[(*chosen)[k]];
      missed += (missed.empty() ? "" : ", ") + DisplayText(device.name) + " (" + MacText(device.mac) + ")";
      continue;
    }
    PlanRow row = PlanRowOf(std::get<DeviceRecord>(queried));
    for (std::size_t i = 0; i < row.addresses.size(); ++i) {
      if (plan.addresses[i]) row.addresses[i] = *plan.addresses[i];
    }
    if (plan.range) {
      row.protocol = 0;
      row.addresses[static_cast<std::size_t>(AddressField::IpAddress)] = DottedQuad(plan.range->at(k));
    }
    text += PlanLine(row);
  }
  session.out << text << std::flush;
  if (missed.empty()) return chosen->size() == listed ? ExitStatus::Success : ExitStatus::DevicesFailed;
  session.Fail("the plan leaves out the devices whose details query failed: " + missed);
  return ExitStatus::DevicesFailed;
}

}  // namespace veltrane::cli
