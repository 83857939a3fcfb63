// SPDX-License-Identifier: MIT
#include "cli/commands.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/apply_report.h"
#include "cli/current_addresses.h"
#include "cli/plan_file.h"
#include "cli/plan_rows.h"
#include "cli/program_name.h"
#include "cli/settings_change.h"
#include "cli/settings_run.h"
#include "inventory/display_text.h"
#include "inventory/ipv4_address.h"
#include "inventory/mac_clashes.h"
#include "inventory/mac_text.h"
#include "inventory/settings_fields.h"
#include "inventory/settings_plan.h"
#include "inventory/update_order.h"

namespace veltrane::cli {

namespace {

const SettingsRunTexts kApplyTexts{
    "interrupted before any update was sent: every device keeps its settings",
    "no change",
    "",
    "the check of the plan finds:",
    "nothing sent; --force sends the plan all the same",
};

// The row's line and MAC address, and the name its device reports (never the plan's, which
// may name another).
std::string Heading(const PlanRow& row, const DeviceRecord* device) {
  const std::string heading = "line " + std::to_string(row.line) + ", " + MacText(row.mac);
  return device == nullptr ? heading : heading + " (" + DisplayText(device->name) + ")";
}

// The static IP address the row's device holds once its update is in: none under DHCP.
std::optional<std::uint32_t> AddressAfter(const SettingsRow& row, AddressField field) {
  if (row.request.protocol == kDhcpProtocol) return std::nullopt;
  const auto& given = row.request.addresses[static_cast<std::size_t>(field)];
  return given ? ParseDottedQuad(*given) : ParseReportedAddress(((*row.device).*AddressFieldOf(field).reported).text());
}

// Each row to be sent as the order of the updates sees it, and the rows they are.
struct Moves {
  std::vector<AddressMove> moves;
  std::vector<std::size_t> rows;
};

Moves MovesOf(const std::vector<SettingsRow>& rows) {
  Moves moves;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SettingsRow& row = rows[i];
    if (row.device && row.changes.empty()) continue;
    AddressMove move;
    if (row.device) {
      move.from = ParseReportedAddress(row.device->ipAddress.text());
      move.to = AddressAfter(row, AddressField::IpAddress);
      move.mask = AddressAfter(row, AddressField::SubnetMask).value_or(0xFFFFFFFF);
    }
    moves.moves.push_back(move);
    moves.rows.push_back(i);
  }
  return moves;
}

// The addresses a device or the workstation holds, and the gateways and name servers the rows'
// devices have or are to have: an update on the way takes none of them.
std::set<std::uint32_t> HeldAddresses(Session& session, const std::vector<SettingsRow>& rows) {
  std::set<std::uint32_t> held;
  const auto hold = [&](std::string_view text) {
    if (const auto address = ParseReportedAddress(text)) held.insert(*address);
  };
  for (std::size_t i = 0; i < session.devices.size(); ++i) hold(session.devices[i].ipAddress.text());
  for (const LocalInterface& local : session.sockets.Interfaces()) held.insert(local.address);
  for (const SettingsRow& row : rows) {
    if (!row.device) continue;
    const ProposedSettings proposed = ProposedFor(*row.device, row.request);
    for (const AddressField field : {AddressField::Gateway, AddressField::PrimaryDns, AddressField::SecondaryDns}) {
      hold(((*row.device).*AddressFieldOf(field).reported).text());
      hold(proposed.addresses[static_cast<std::size_t>(field)].text);
    }
  }
  return held;
}

std::string CycleText(const MoveCycle& cycle, const Moves& moves, const std::vector<SettingsRow>& rows) {
  std::string text;
  for (const std::size_t move : cycle.moves) {
    text += (text.empty() ? "" : ", then ") + rows[moves.rows[move]].line;
  }
  return "the rows " + text +
         " each want the IP address the next holds, round to the first, and none of the plan's "
         "addresses is free to pass through; nothing sent. Give one of them a free address in a plan "
         "of its own first, then apply this one";
}

ReportedSettings SettingsOf(const DeviceRecord& device) {
  const PlanRow row = PlanRowOf(device);
  ReportedSettings settings{PlanProtocolText(*row.protocol)};
  std::copy(row.addresses.begin(), row.addresses.end(), settings.begin() + 1);
  return settings;
}

// The report's row of a plan's row; `pending`: the outcome's name where the run did not
// reach it.
ApplyReportRow ReportRowOf(const PlanRow& plan, const SettingsRow& row, std::string_view pending) {
  ApplyReportRow report{.line = plan.line, .mac = MacText(plan.mac)};
  if (row.device) {
    report.name = DisplayText(row.device->name);
    report.old = report.wanted = SettingsOf(*row.device);
  }
  // The changes carry the plan's column names.
  for (const SettingChange& change : row.changes) {
    const auto column = std::find(kPlanColumns.begin() + 2, kPlanColumns.end(), change.field);
    if (column != kPlanColumns.end()) report.wanted[static_cast<std::size_t>(column - kPlanColumns.begin() - 2)] = change.wanted;
  }
  report.outcome = row.outcome ? std::string(OutcomeName(*row.outcome)) : std::string(pending);
  report.message = row.message;
  return report;
}

// Writes the report of every row where --format asks for one.
void WriteReport(Session& session, OutputFormat format, const std::vector<PlanRow>& plan,
                 const std::vector<SettingsRow>& rows, std::string_view pending) {
  if (format != OutputFormat::Json && format != OutputFormat::Csv) return;
  std::vector<ApplyReportRow> report;
  for (std::size_t i = 0; i < plan.size() && i < rows.size(); ++i) {
    report.push_back(ReportRowOf(plan[i], rows[i], rows[i].changes.empty() && rows[i].device ? "unchanged" : pending));
  }
  session.out << (format == OutputFormat::Json ? ApplyReportJson(report) : ApplyReportCsv(report)) << std::flush;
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

  const bool human = invocation.format != OutputFormat::Json && invocation.format != OutputFormat::Csv;
  SettingsRun run(session, kApplyTexts, invocation.settings, human);
  // One discovery for the whole plan, its whole listening time: the checks need every device.
  if (const ExitStatus listed = session.Refresh({invocation.listening, {}});
      listed != ExitStatus::Success) {
    return listed;
  }
  // A row names its device by MAC alone: where several devices answer with it, its update
  // would reach every one of them.
  const std::vector<MacClash> clashes = MacClashes(session.devices);
  bool clashed = false;
  for (const PlanRow& row : rows) {
    if (const MacClash* clash = ClashOf(clashes, row.mac)) {
      session.Fail(shownPath + " line " + std::to_string(row.line) + ": " +
                   ClashText(session.devices, *clash, session.sockets.Interfaces()) +
                   "; the row names none of them, nothing sent");
      clashed = true;
    }
  }
  if (clashed) return ExitStatus::BadCommandLine;
  std::vector<ListedDevice> listed;
  for (std::size_t i = 0; i < session.devices.size(); ++i) {
    const DeviceRecord& device = session.devices[i];
    listed.push_back({device.mac, DisplayText(device.name), std::string(device.ipAddress.text())});
  }
  // The addresses the plan's devices give up: free for the plan's other rows.
  std::set<MacAddress> leaving;
  for (const PlanRow& row : rows) {
    const auto index = session.devices.FindDeviceByMac(row.mac);
    const std::string& ip = row.addresses[static_cast<std::size_t>(AddressField::IpAddress)];
    if (index && !ip.empty() && row.protocol != kDhcpProtocol &&
        ParseDottedQuad(ip) != ParseReportedAddress(session.devices[*index].ipAddress.text())) {
      leaving.insert(row.mac);
    }
  }
  run.GiveUp(std::move(leaving));
  std::vector<RowFinding> planFindings;

  // Each row's device is queried once, before anything is sent; its update goes over what
  // that query found.
  for (const PlanRow& row : rows) {
    SettingsRow settings{
        .heading = Heading(row, nullptr),
        .planLine = row.line,
        .force = row.force,
    };
    const auto index = session.devices.FindDeviceByMac(row.mac);
    if (!index) {
      settings.line = settings.heading;
      settings.message = "no device with this MAC address answered";
      run.Add(std::move(settings));
      continue;
    }
    auto queried = session.QueryDetails(*index);
    if (const auto* failure = std::get_if<ExitStatus>(&queried)) {
      session.Fail("nothing sent: the details query of " + Heading(row, nullptr) + " failed");
      return *failure;
    }
    settings.device = std::get<DeviceRecord>(std::move(queried));
    settings.heading = settings.line = Heading(row, &*settings.device);
    settings.sentLine = "interrupted after the update of " + settings.heading +
                        " was sent, the rows above it done; what the devices report shows in: " +
                        std::string(kProgramName) + " plan";
    const std::string reported = DisplayText(settings.device->name);
    // The row's name is its identity: its own `force` never sends it to another device.
    if (const auto mismatch = NameMismatch(row, reported)) planFindings.push_back({row.line, *mismatch});
    settings.request = RequestFor(row, *settings.device);
    settings.listed = *index;
    settings.via = session.devices.FirstHeardOn(*index);
    run.Add(std::move(settings));
  }
  // A finding about other rows too is not the row's own to force.
  for (const PlanFinding& checked : CheckPlan(rows, listed)) {
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const PlanRow& r) { return r.line == checked.line; });
    planFindings.push_back({checked.line, checked.finding, checked.ofRowAlone && row != rows.end() && row->force});
  }
  const Moves moves = MovesOf(run.rows());
  const auto ordered = OrderMoves(moves.moves, HeldAddresses(session, run.rows()));
  if (const auto* cycle = std::get_if<MoveCycle>(&ordered)) {
    session.Fail(CycleText(*cycle, moves, run.rows()));
    WriteReport(session, invocation.format, rows, run.rows(), OutcomeName(SetOutcome::RefusedByCheck));
    return ExitStatus::BadCommandLine;
  }
  if (const auto verdict = run.Check(planFindings)) {
    WriteReport(session, invocation.format, rows, run.rows(), OutcomeName(verdict->outcome));
    return verdict->status;
  }

  std::vector<UpdateStep> steps = std::get<std::vector<UpdateStep>>(ordered);
  for (UpdateStep& step : steps) step.move = moves.rows[step.move];
  CurrentAddresses current(session, invocation.listening);
  const ExitStatus status = run.SendInOrder(steps, current, invocation.apply.keepGoing);
  WriteReport(session, invocation.format, rows, run.rows(), "not_reached");
  if (!human) return status;
  session.out << "Summary:\n";
  // A row of the run for each of the plan's, in its order.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    session.out << "  " << MacText(rows[i].mac) << "  " << OutcomeText(run.rows()[i]) << '\n';
  }
  session.out << std::flush;
  return status;
}

}  // namespace veltrane::cli
