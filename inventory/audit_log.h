// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "inventory/settings_plan.h"

namespace veltrane {

// One line of the provisioning audit log: an update about to go out, or how it ended.
struct AuditEntry {
  std::string time;           // UTC, ISO 8601
  MacAddress mac{};
  std::string name;           // as listed, made plain
  std::string interfaceName;  // the one it was heard on; empty where none is known
  std::size_t attempt = 0;    // 1 for the first update sent to the device
  std::string outcome;        // "sending", then how the update ended
  std::string reason;         // why it failed; empty otherwise
  PlanRow before;             // the settings the device reported
  PlanRow after;              // the settings sent
  std::string pool;           // where a pool address came from; empty for the plan's own
};

// The entry as one JSON object on one line, its line end included:
//   {"time": ..., "mac": ..., "name": ..., "interface": ..., "attempt": 1,
//    "outcome": "sending", "reason": "", "before": {"protocol": "static", "ip": ...,
//    "mask": ..., "gateway": ..., "dns1": ..., "dns2": ...}, "after": {...}, "pool": ...}
// with "pool" only for a pool address.
std::string AuditLine(const AuditEntry& entry);

// The audit log, appended to: each line goes out in one write and is on disk before Append
// returns, so that a kill at any moment loses no line that was said, and leaves no half line.
class AuditLog {
 public:
  AuditLog() = default;
  ~AuditLog();
  AuditLog(const AuditLog&) = delete;
  AuditLog& operator=(const AuditLog&) = delete;

  // Opens the file, made where it is missing. Nothing when done, else the reason.
  std::optional<std::string> Open(const std::string& path);
  // Nothing when the line is on disk, else the reason. Without an open file, nothing is kept.
  std::optional<std::string> Append(const std::string& line);

 private:
  int file_ = -1;
  std::string path_;
};

}  // namespace veltrane
