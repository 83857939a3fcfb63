// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include <set>
#include <string>
#include <vector>

#include "inventory/plan_making.h"
#include "inventory/seconds_text.h"
#include "inventory/settings_plan.h"

namespace veltrane::cli {

namespace {

// The devices the plan is for, each once (a device heard twice is listed twice): every one
// found, or those named. Nothing when a name picks none or several (the reason printed).
std::optional<std::vector<std::size_t>> ChosenDevices(Session& session, const Invocation& invocation,
                                                      ExitStatus& failure) {
  std::vector<std::size_t> chosen;
  std::set<MacAddress> macs;
  const auto choose = [&](std::size_t index) {
    // The insert succeeds only for a MAC address not met before, so a device keeps its first
    // index, and a second answer or a second key for it adds no row.
    if (macs.insert(session.devices[index].mac).second) chosen.push_back(index);
  };
  if (invocation.plan.devices.empty()) {
    for (std::size_t i = 0; i < session.devices.size(); ++i) choose(i);
  }
  for (const DeviceKey& key : invocation.plan.devices) {
    const auto picked = session.PickDevice(key, invocation.listening);
    if (const auto* status = std::get_if<ExitStatus>(&picked)) {
      // One key that fails ends the whole choice; the devices picked before it are dropped.
      failure = *status;
      return std::nullopt;
    }
    choose(std::get<std::size_t>(picked));
  }
  return chosen;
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
  const PlanChoice choice =
      ChoosePlanDevices(session.devices, std::move(*chosen), plan, !plan.devices.empty(), session.sockets.Interfaces());
  for (const std::string& leftOut : choice.leftOut) session.Fail(leftOut);
  if (!choice.refusal.empty()) {
    session.Fail(choice.refusal);
    return ExitStatus::BadCommandLine;
  }
  // Every row is made before the first is written; the devices whose details did not come
  // are named after, and the exit status says the plan is short of them.
  const MadePlan made = MakePlan(session.sockets, session.messages, session.devices, choice, plan);
  std::string text = PlanHeaderLine();
  for (const PlanRow& row : made.rows) text += PlanLine(row);
  session.out << text << std::flush;
  if (made.missed.empty()) return choice.leftOut.empty() ? ExitStatus::Success : ExitStatus::DevicesFailed;
  std::string missed;
  for (const std::string& device : made.missed) missed += (missed.empty() ? "" : ", ") + device;
  session.Fail("the plan leaves out the devices whose details query failed: " + missed);
  return ExitStatus::DevicesFailed;
}

}  // namespace veltrane::cli
