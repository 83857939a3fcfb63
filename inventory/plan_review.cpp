// SPDX-License-Identifier: MIT
#include "inventory/plan_review.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <variant>

#include "inventory/details_fetch.h"
#include "inventory/display_text.h"
#include "inventory/ipv4_address.h"
#include "inventory/mac_clashes.h"
#include "inventory/mac_text.h"
#include "inventory/plan_rows.h"
#include "inventory/row_review.h"
#include "inventory/settings_change.h"
#include "inventory/settings_fields.h"

namespace veltrane {

namespace {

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
std::set<std::uint32_t> HeldAddresses(const DeviceList& devices, const std::vector<LocalInterface>& interfaces,
                                      const std::vector<SettingsRow>& rows) {
  std::set<std::uint32_t> held;
  const auto hold = [&](std::string_view text) {
    if (const auto address = ParseReportedAddress(text)) held.insert(*address);
  };
  for (std::size_t i = 0; i < devices.size(); ++i) hold(devices[i].ipAddress.text());
  for (const LocalInterface& local : interfaces) held.insert(local.address);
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
    text += (text.empty() ? "" : ", then ") + rows[moves.rows[move]].heading;
  }
  return "the rows " + text +
         " each want the IP address the next holds, round to the first, and none of the plan's "
         "addresses is free to pass through; nothing sent. Give one of them a free address in a plan "
         "of its own first, then apply this one";
}

// The devices of the plan that give up the IP address they hold: it is free for its other
// rows.
std::set<MacAddress> Leaving(const std::vector<PlanRow>& plan, const DeviceList& devices) {
  std::set<MacAddress> leaving;
  for (const PlanRow& row : plan) {
    const auto index = devices.FindDeviceByMac(row.mac);
    const std::string& ip = row.addresses[static_cast<std::size_t>(AddressField::IpAddress)];
    if (index && !ip.empty() && row.protocol != kDhcpProtocol &&
        ParseDottedQuad(ip) != ParseReportedAddress(devices[*index].ipAddress.text())) {
      leaving.insert(row.mac);
    }
  }
  return leaving;
}

}  // namespace

std::vector<RowRefusal> ClashingRows(const std::vector<PlanRow>& plan, const DeviceList& devices,
                                     const std::vector<LocalInterface>& interfaces) {
  const std::vector<MacClash> clashes = MacClashes(devices);
  std::vector<RowRefusal> refused;
  for (const PlanRow& row : plan) {
    if (const MacClash* clash = ClashOf(clashes, row.mac)) {
      refused.push_back({row.line, ClashText(devices, *clash, interfaces) + "; the row names none of them, nothing sent"});
    }
  }
  return refused;
}

PlanReview ReviewPlan(SocketLayer& sockets, MessageSink& messages, const DeviceList& devices,
                      const std::vector<PlanRow>& plan, const std::function<void(const SettingsRow&)>& reviewed,
                      const std::vector<DeviceRecord>& queried) {
  PlanReview review;
  std::vector<ListedDevice> listed;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const DeviceRecord& device = devices[i];
    listed.push_back({device.mac, DisplayText(device.name), std::string(device.ipAddress.text())});
  }
  // What every row is checked against is found once, not again for each row.
  const KeptAddresses kept = KeptAddressesOf(devices, Leaving(plan, devices));
  const std::vector<LocalInterface> interfaces = sockets.Interfaces();
  std::vector<RowFinding> planFindings;

  // Each row's device is queried once, before anything is sent; its update goes over what
  // that query found.
  for (std::size_t k = 0; k < plan.size(); ++k) {
    const PlanRow& row = plan[k];
    SettingsRow settings{.heading = Heading(row, nullptr), .planLine = row.line, .force = row.force};
    const auto index = devices.FindDeviceByMac(row.mac);
    if (!index) {
      settings.message = "no device with this MAC address answered";
      review.rows.push_back(std::move(settings));
      continue;
    }
    const bool known = k < queried.size() && queried[k].mac == row.mac;
    DeviceRecord record = known ? queried[k] : devices[*index];
    if (!known && FetchDetails(sockets, messages, record, devices.FirstHeardOn(*index)) != DetailsOutcome::Shown) {
      review.unqueried = review.rows.size();
      review.rows.push_back(std::move(settings));
      return review;
    }
    settings.device = std::move(record);
    settings.heading = Heading(row, &*settings.device);
    // The row's name is its identity: its own `force` never sends it to another device.
    if (const auto mismatch = NameMismatch(row, DisplayText(settings.device->name))) {
      planFindings.push_back({row.line, *mismatch});
    }
    settings.request = RequestFor(row, *settings.device);
    settings.listed = *index;
    settings.via = devices.FirstHeardOn(*index);
    ReviewRow(settings, devices, interfaces, kept);
    if (reviewed) reviewed(settings);
    review.rows.push_back(std::move(settings));
  }
  // A finding about other rows too is not the row's own to force.
  for (const PlanFinding& checked : CheckPlan(plan, listed)) {
    const auto row = std::find_if(plan.begin(), plan.end(), [&](const PlanRow& r) { return r.line == checked.line; });
    planFindings.push_back({checked.line, checked.finding, checked.ofRowAlone && row != plan.end() && row->force});
  }
  review.findings = FindingsOf(review.rows, planFindings);

  const Moves moves = MovesOf(review.rows);
  const auto ordered = OrderMoves(moves.moves, HeldAddresses(devices, interfaces, review.rows));
  if (const auto* cycle = std::get_if<MoveCycle>(&ordered)) {
    review.refusal = CycleText(*cycle, moves, review.rows);
    return review;
  }
  review.steps = std::get<std::vector<UpdateStep>>(ordered);
  for (UpdateStep& step : review.steps) step.move = moves.rows[step.move];
  return review;
}

}  // namespace veltrane
