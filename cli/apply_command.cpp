// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/interruption.h"
#include "cli/plan_rows.h"
#include "cli/program_name.h"
#include "cli/settings_change.h"
#include "cli/settings_update.h"
#include "inventory/display_text.h"
#include "inventory/mac_text.h"
#include "inventory/settings_plan.h"

namespace veltrane::cli {

namespace {

// How a row of the plan ended, in the summary's words.
enum class RowEnd { Confirmed, Unchanged, Failed, NotReached };
constexpr std::array<std::string_view, 4> kRowEndTexts{"applied and confirmed", "unchanged",
                                                       "failed", "not reached"};

struct RowState {
  const PlanRow* row = nullptr;
  std::optional<SettingsRequest> request;  // nothing: the device has the row's settings
  bool found = false;
  RowEnd end = RowEnd::NotReached;
  std::string message;
};

// Reads the plan's text; why not, when it cannot. A FIFO or a device would not end, and is
// refused as not a plan.
std::optional<std::string> ReadPlanFile(const std::string& path, std::string& text) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return error ? error.message() : std::string("not a regular file");
  }
  std::ifstream file(path, std::ios::binary);
  std::ostringstream read;
  read << file.rdbuf();
  if (file.bad() || !file.is_open()) return std::string(std::strerror(errno));
  text = read.str();
  return std::nullopt;
}

std::string Heading(const PlanRow& row) {
  const std::string heading = "line " + std::to_string(row.line) + ", " + MacText(row.mac);
  return row.name.empty() ? heading : heading + " (" + DisplayText(row.name, TextEnd::AtZero) + ")";
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) {
    std::string_view line = text;
    if (line.ends_with('\n')) line.remove_suffix(1);
    joined += (joined.empty() ? "" : "; ") + std::string(line);
  }
  return joined;
}

// Sends one row's update and checks it, as `set` does. The rediscovery after the row before
// ended once that row's device answered it, so this row's may be missing from it: it is then
// found by a discovery of its own.
void ApplyRow(Session& session, RowState& state, std::chrono::milliseconds listening) {
  std::optional<std::size_t> index = session.devices.FindDeviceByMac(state.row->mac);
  if (!index && session.Refresh(UntilHeard(state.row->mac, listening)) == ExitStatus::Success) {
    index = session.devices.FindDeviceByMac(state.row->mac);
  }
  if (!index) {
    state.end = RowEnd::Failed;
    state.message = "no device with this MAC address answered the discovery before its update";
    return;
  }
  if (session.QueryDetails(*index) != ExitStatus::Success) {
    state.end = RowEnd::Failed;
    state.message = "no answer to its details query";
    return;
  }
  PutOver(session.window, *state.request);
  Interruption::UpdateGoingOut(ErrorLine(
      "interrupted after the update of " + Heading(*state.row) +
      " was sent, the rows above it done; what the devices report shows in: " +
      std::string(kProgramName) + " plan"));
  const UpdateResult result = ApplyAndConfirm(session, *state.request, state.row->mac, listening);
  state.end = result.status == ExitStatus::Success ? RowEnd::Confirmed : RowEnd::Failed;
  state.message = Joined(result.reasons);
}

}  // namespace

ExitStatus RunApply(Session& session, const Invocation& invocation) {
  const std::string& path = invocation.apply.path;
  const std::string shownPath = DisplayText(path, TextEnd::AtZero);
  std::string text;
  if (const auto reason = ReadPlanFile(path, text)) {
    session.Fail(shownPath + ": " + *reason);
    return ExitStatus::BadCommandLine;
  }
  const auto read = ReadPlan(text);
  if (const auto* fault = std::get_if<PlanFault>(&read)) {
    session.Fail(shownPath + (fault->line > 0 ? " line " + std::to_string(fault->line) : "") + ": " +
                 fault->reason + "; nothing sent");
    return ExitStatus::BadCommandLine;
  }
  const auto& rows = std::get<std::vector<PlanRow>>(read);

  Interruption::Arm(ErrorLine("interrupted before any update was sent: every device keeps its settings"));
  // One discovery for the whole plan, its whole listening time: the checks need every device.
  if (const ExitStatus listed = session.Refresh({invocation.listening, {}});
      listed != ExitStatus::Success) {
    return listed;
  }
  std::vector<ListedDevice> listed;
  for (std::size_t i = 0; i < session.devices.size(); ++i) {
    const DeviceRecord& device = session.devices[i];
    listed.push_back({device.mac, DisplayText(device.name), std::string(device.ipAddress.text())});
  }

  std::vector<RowState> states;
  std::vector<std::string> findings;
  for (const PlanRow& row : rows) {
    RowState& state = states.emplace_back();
    state.row = &row;
    const auto index = session.devices.FindDeviceByMac(row.mac);
    if (!index) {
      state.message = "no device with this MAC address answered";
      continue;
    }
    if (const ExitStatus queried = session.QueryDetails(*index); queried != ExitStatus::Success) {
      session.Fail("nothing sent: the details query of " + Heading(row) + " failed");
      return queried;
    }
    state.found = true;
    state.request = RequestFor(row, CurrentRow(session.window, session.devices[*index]));
    session.out << Heading(row) << ":\n";
    if (!state.request) {
      session.out << "  no change\n";
      continue;
    }
    for (const std::string& line : ChangeLines(session.window, *state.request)) {
      session.out << "  " << line << '\n';
    }
    for (const std::string& finding : PutOverAndCheck(session, *state.request)) {
      findings.push_back("Line " + std::to_string(row.line) + ": " + finding);
    }
  }
  session.out << std::flush;
  for (std::string& finding : CheckPlan(rows, listed)) findings.push_back(std::move(finding));
  if (!findings.empty()) {
    session.Fail("the check of the plan finds:");
    for (const std::string& finding : findings) session.errors << "  " << finding << '\n';
    session.errors << std::flush;
    if (!invocation.settings.force) {
      session.Fail("nothing sent; --force sends the plan all the same");
      return ExitStatus::BadCommandLine;
    }
  }
  if (invocation.settings.dryRun) {
    session.out << "Dry run: nothing sent.\n" << std::flush;
    return ExitStatus::Success;
  }

  bool stopped = false;
  for (RowState& state : states) {
    if (state.found && !state.request) {
      state.end = RowEnd::Unchanged;
    } else if (!stopped) {
      if (state.found) {
        ApplyRow(session, state, invocation.listening);
      } else {
        state.end = RowEnd::Failed;
      }
      stopped = state.end == RowEnd::Failed && !invocation.apply.keepGoing;
    }
  }

  bool allDone = true;
  session.out << "Summary:\n";
  for (const RowState& state : states) {
    allDone = allDone && (state.end == RowEnd::Confirmed || state.end == RowEnd::Unchanged);
    session.out << "  " << MacText(state.row->mac) << "  "
                << kRowEndTexts[static_cast<std::size_t>(state.end)]
                << (state.end == RowEnd::Failed ? ": " + state.message : "") << '\n';
  }
  session.out << std::flush;
  return allDone ? ExitStatus::Success : ExitStatus::DevicesFailed;
}

}  // namespace veltrane::cli
