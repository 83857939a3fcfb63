// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "inventory/finding.h"
#include "protocol/datagram.h"

namespace veltrane {

// A plan's columns: the device, then the settings it is to have. The addresses are in the
// order of AddressField.
inline constexpr std::array<std::string_view, 8> kPlanColumns{
    "mac", "name", "protocol", "ip", "mask", "gateway", "dns1", "dns2"};
// A column the plan may add, which `plan` never writes: `yes` sends the row despite its findings.
inline constexpr std::string_view kForceColumn = "force";

// One row of a plan. A device is known by its MAC address; the name is the one it is meant
// to report. What is empty or missing stays as the device reports it.
struct PlanRow {
  std::size_t line = 0;  // where the row starts in the plan's text
  MacAddress mac{};
  std::string name;
  std::optional<std::uint8_t> protocol;  // 0 static, kDhcpProtocol
  std::array<std::string, 5> addresses;
  bool force = false;  // sent despite the findings about it alone
};

// Why a plan cannot be used, and the line where the fault is (0 for the text as a whole).
struct PlanFault {
  std::size_t line;
  std::string reason;
};

// The protocol as a plan writes it: "static", "dhcp", or any other value in decimal.
std::string PlanProtocolText(std::uint8_t protocol);

// The header line, then each row (CSV, CRLF line ends).
std::string PlanHeaderLine();
std::string PlanLine(const PlanRow& row);

// Reads a plan: CSV (a UTF-8 byte-order mark passed over) whose header names the column
// `mac` and any of the others above and `force`, in any order, each once; columns of other names
// (location, room...) are kept by the reader and passed over here. Then a row a device, each
// MAC address once, the protocol "static" or "dhcp", each address given in dotted decimal, force
// "yes" or empty. A
// column left out or a cell left empty keeps what the device reports. Under DHCP the
// addresses are not read: the device's own go back with the update.
std::variant<std::vector<PlanRow>, PlanFault> ReadPlan(std::string_view text);

// A device the discovery listed, as the plan check sees it.
struct ListedDevice {
  MacAddress mac;
  std::string name;
  std::string ip;  // as the device reported it
};

// Where the row names a device (its `name` given) that is not the one answering with its MAC,
// which reports `reported` (made plain): the finding, else nothing. The update would go to
// another device than the installer means.
std::optional<Finding> NameMismatch(const PlanRow& row, const std::string& reported);

// A finding of the plan check, about the row at `line`.
struct PlanFinding {
  std::size_t line;
  Finding finding;          // "the IP address 10.0.1.1 is on line 2 too."
  bool ofRowAlone = true;   // false where it is about other rows too
  friend bool operator==(const PlanFinding&, const PlanFinding&) = default;
};

// "Line 3: " and the finding's text.
std::string LineText(const PlanFinding& finding);

// What is wrong with the plan as a whole: a MAC address no listed device has; two static rows
// with one IP address; a row's IP address that a listed device outside the plan keeps.
std::vector<PlanFinding> CheckPlan(const std::vector<PlanRow>& rows,
                                   const std::vector<ListedDevice>& listed);

}  // namespace veltrane
