// SPDX-License-Identifier: MIT
#include "inventory/settings_plan.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "inventory/csv.h"
#include "inventory/display_text.h"
#include "inventory/ipv4_address.h"
#include "inventory/mac_text.h"
#include "inventory/settings_fields.h"

namespace veltrane {

namespace {

// Writes and reads settings plans as CSV and checks their rows against the listed devices.
// ReadPlan stops at the first fault and yields either all the rows or that fault, while CheckPlan
// takes rows already read and gathers every finding. Writing and reading share the column names
// and the protocol texts, so the two stay in step. Each row carries its line from the CSV reader,
// which lets both name the place in their messages.
constexpr std::size_t kFirstAddressColumn = 3;

// The address columns carry the command line's names of the fields, in their order.
static_assert([] {
  // Code below pairs column 3 + i with address field i, so a column renamed or moved on one side
  // alone stops the build. The sum 3 + 5 = 8 shows that no column is left over.
  for (std::size_t i = 0; i < kAddressFields.size(); ++i) {
    if (kPlanColumns[kFirstAddressColumn + i] != kAddressFields[i].option) return false;
  }
  return kFirstAddressColumn + kAddressFields.size() == kPlanColumns.size();
}());

struct ProtocolText {
  std::uint8_t protocol;
  std::string_view text;
};
constexpr std::array<ProtocolText, 2> kProtocolTexts{{{0, "static"}, {kDhcpProtocol, "dhcp"}}};

// The columns the reader takes: kPlanColumns, then `force`.
constexpr auto kReadColumns = [] {
  std::array<std::string_view, kPlanColumns.size() + 1> columns{};
  std::copy(kPlanColumns.begin(), kPlanColumns.end(), columns.begin());
  columns.back() = kForceColumn;
  return columns;
}();
constexpr std::size_t kForce = kPlanColumns.size();

// Where each of kReadColumns is in the plan's header; nothing for one it leaves out.
using ColumnPlaces = std::array<std::optional<std::size_t>, kReadColumns.size()>;

std::variant<ColumnPlaces, std::string> ReadHeader(const std::vector<std::string>& cells) {
  ColumnPlaces places;
  for (std::size_t cell = 0; cell < cells.size(); ++cell) {
    const auto column = std::find(kReadColumns.begin(), kReadColumns.end(), cells[cell]);
    if (column == kReadColumns.end()) continue;
    auto& place = places[static_cast<std::size_t>(column - kReadColumns.begin())];
    if (place) return "the column " + cells[cell] + " is in the header twice";
    place = cell;
  }
  if (!places[0]) return std::string("the header has no column mac");
  return places;
}

std::optional<std::string> RowFault(const std::vector<std::string>& cells, const ColumnPlaces& places,
                                    std::size_t headerCells, PlanRow& row) {
  if (cells.size() != headerCells) {
    return std::to_string(cells.size()) + " cells, not the " + std::to_string(headerCells) + " of the header";
  }
  const auto cell = [&](std::size_t column) -> const std::string& {
    static const std::string kNone;
    return places[column] ? cells[*places[column]] : kNone;
  };
  const auto mac = ParseMac(cell(0));
  if (!mac) {
    return "mac " + QuotedText(cell(0)) +
           " is not a MAC address (six two-digit hexadecimal numbers joined by colons or dashes)";
  }
  row.mac = *mac;
  row.name = cell(1);
  if (!cell(2).empty()) {
    const auto protocol = std::find_if(kProtocolTexts.begin(), kProtocolTexts.end(),
                                       [&](const ProtocolText& p) { return p.text == cell(2); });
    if (protocol == kProtocolTexts.end()) return "protocol " + QuotedText(cell(2)) + " is neither static nor dhcp";
    row.protocol = protocol->protocol;
  }
  for (std::size_t i = 0; i < row.addresses.size(); ++i) {
    const std::string& value = cell(kFirstAddressColumn + i);
    row.addresses[i] = value;
    if (row.protocol == kDhcpProtocol || value.empty() || ParseDottedQuad(value)) continue;
    return std::string(kPlanColumns[kFirstAddressColumn + i]) + " " + QuotedText(value) +
           " is not an IPv4 address in dotted decimal (four numbers of 0 to 255, no leading zeros)";
  }
  if (!cell(kForce).empty() && cell(kForce) != "yes") {
    return "force " + QuotedText(cell(kForce)) + " is neither yes nor empty";
  }
  row.force = !cell(kForce).empty();
  return std::nullopt;
}

std::string Line(std::size_t line) { return "line " + std::to_string(line); }

}  // namespace

std::string PlanProtocolText(std::uint8_t protocol) {
  for (const ProtocolText& p : kProtocolTexts) {
    if (p.protocol == protocol) return std::string(p.text);
  }
  // A number written here is not accepted back by ReadPlan, which knows only the two words.
  return std::to_string(protocol);
}

std::string PlanHeaderLine() { return CsvLine({kPlanColumns.begin(), kPlanColumns.end()}); }

std::string PlanLine(const PlanRow& row) {
  std::vector<std::string> cells{MacText(row.mac), row.name, row.protocol ? PlanProtocolText(*row.protocol) : ""};
  cells.insert(cells.end(), row.addresses.begin(), row.addresses.end());
  return CsvLine(cells);
}

std::variant<std::vector<PlanRow>, PlanFault> ReadPlan(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  auto read = ReadCsv(text);
  if (const auto* fault = std::get_if<CsvFault>(&read)) return PlanFault{fault->line, fault->reason};
  const auto& records = std::get<std::vector<CsvRecord>>(read);
  const std::string header = PlanHeaderLine().substr(0, PlanHeaderLine().size() - 2);
  if (records.empty()) return PlanFault{0, "the plan is empty: its first line is the header " + header};
  const auto places = ReadHeader(records.front().cells);
  if (const auto* fault = std::get_if<std::string>(&places)) {
    return PlanFault{records.front().line, *fault + ": the first line is a header such as " + header};
  }
  if (records.size() == 1) return PlanFault{records.front().line, "the plan has no device rows"};
  std::vector<PlanRow> rows;
  std::map<MacAddress, std::size_t> lineOfMac;
  for (auto record = records.begin() + 1; record != records.end(); ++record) {
    PlanRow row;
    row.line = record->line;
    if (auto fault = RowFault(record->cells, std::get<ColumnPlaces>(places), records.front().cells.size(), row)) {
      return PlanFault{row.line, *fault};
    }
    const auto [earlier, fresh] = lineOfMac.emplace(row.mac, row.line);
    if (!fresh) {
      return PlanFault{row.line, "the MAC address " + MacText(row.mac) + " is on " +
                                     Line(earlier->second) + " already"};
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string LineText(const PlanFinding& finding) {
  return "Line " + std::to_string(finding.line) + ": " + finding.finding.text;
}

std::vector<PlanFinding> CheckPlan(const std::vector<PlanRow>& rows,
                                   const std::vector<ListedDevice>& listed) {
  std::vector<PlanFinding> findings;
  std::set<MacAddress> planned;
  for (const PlanRow& row : rows) planned.insert(row.mac);
  // The listed devices the plan leaves as they are, by the address each reported, in the
  // listing's order: each row looks its own address up instead of going through the list.
  std::set<MacAddress> listedMacs;
  std::map<std::uint32_t, std::vector<const ListedDevice*>> keptAt;
  for (const ListedDevice& device : listed) {
    listedMacs.insert(device.mac);
    const auto at = planned.count(device.mac) == 0 ? ParseReportedAddress(device.ip) : std::nullopt;
    if (at) keptAt[*at].push_back(&device);
  }
  std::map<std::uint32_t, std::size_t> lineOfIp;
  for (const PlanRow& row : rows) {
    if (listedMacs.count(row.mac) == 0) {
      findings.push_back({row.line, Sentence("no listed device has the MAC address")
                                        .Own(" " + MacText(row.mac), " of the row")
                                        .Then(".")});
    }
    if (row.protocol == kDhcpProtocol) continue;
    const auto ip = ParseDottedQuad(row.addresses[static_cast<std::size_t>(AddressField::IpAddress)]);
    if (!ip) continue;
    const auto [first, fresh] = lineOfIp.emplace(*ip, row.line);
    if (!fresh) {
      findings.push_back(
          {row.line, Sentence("the IP address " + DottedQuad(*ip) + " is on " + Line(first->second) + " too."), false});
    }
    const auto kept = keptAt.find(*ip);
    if (kept == keptAt.end()) continue;
    // A device heard twice is listed twice and told once.
    std::set<MacAddress> told;
    for (const ListedDevice* device : kept->second) {
      if (!told.insert(device->mac).second) continue;
      findings.push_back({row.line, Sentence("the IP address")
                                        .Own(" " + DottedQuad(*ip))
                                        .Then(" is kept by")
                                        .Own(" " + device->name + " (" + MacText(device->mac) + ")", " a device")
                                        .Then(", which the plan leaves as it is.")});
    }
  }
  return findings;
}

std::optional<Finding> NameMismatch(const PlanRow& row, const std::string& reported) {
  if (row.name.empty() || row.name == reported) return std::nullopt;
  return Finding{"the plan names the device " + QuotedText(row.name) + ", but the device of " + MacText(row.mac) +
                     " reports the name " + QuotedText(reported) + ".",
                 "the plan's name is not the one the device reports."};
}

}  // namespace veltrane
