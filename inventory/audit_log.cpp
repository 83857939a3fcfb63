// SPDX-License-Identifier: MIT
#include "inventory/audit_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "inventory/json_writer.h"
#include "inventory/mac_text.h"

namespace veltrane {

namespace {

// The log names the devices and their addresses: for its owner and group alone.
constexpr mode_t kLogMode = 0640;

// The settings columns of a plan, after the device's MAC and name.
constexpr std::size_t kFirstSettingsColumn = 2;

void WriteSettings(JsonWriter& json, const PlanRow& row) {
  json.BeginObject().Key(kPlanColumns[kFirstSettingsColumn]).String(row.protocol ? PlanProtocolText(*row.protocol) : "");
  for (std::size_t i = 0; i < row.addresses.size(); ++i) {
    json.Key(kPlanColumns[kFirstSettingsColumn + 1 + i]).String(row.addresses[i]);
  }
  json.EndObject();
}

}  // namespace

std::string AuditLine(const AuditEntry& entry) {
  std::string line;
  JsonWriter json(line);
  json.BeginObject()
      .Key("time").String(entry.time)
      .Key("mac").String(MacText(entry.mac))
      .Key("name").String(entry.name)
      .Key("interface").String(entry.interfaceName)
      .Key("attempt").Number(static_cast<std::int64_t>(entry.attempt))
      .Key("outcome").String(entry.outcome)
      .Key("reason").String(entry.reason)
      .Key("before");
  WriteSettings(json, entry.before);
  json.Key("after");
  WriteSettings(json, entry.after);
  if (!entry.pool.empty()) json.Key("pool").String(entry.pool);
  json.EndObject();
  return line;
}

AuditLog::~AuditLog() {
  if (file_ >= 0) ::close(file_);
}

std::optional<std::string> AuditLog::Open(const std::string& path) {
  file_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kLogMode);
  if (file_ < 0) return "cannot open " + path + ": " + std::strerror(errno);
  path_ = path;
  return std::nullopt;
}

std::optional<std::string> AuditLog::Append(const std::string& line) {
  if (file_ < 0) return std::nullopt;
  // One write: appended whole, never interleaved with a half line.
  ssize_t written;
  do {
    written = ::write(file_, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  if (written != static_cast<ssize_t>(line.size())) {
    return "cannot write " + path_ + ": " + (written < 0 ? std::strerror(errno) : "the disk is full");
  }
  if (::fsync(file_) != 0) return "cannot flush " + path_ + ": " + std::strerror(errno);
  return std::nullopt;
}

}  // namespace veltrane
