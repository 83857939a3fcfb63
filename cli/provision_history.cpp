// SPDX-License-Identifier: MIT
#include "cli/provision_history.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>

#include "inventory/display_text.h"
#include "inventory/mac_text.h"

namespace veltrane::cli {

namespace {

// How an update ended besides its failures; "given up" follows a failure it adds nothing to.
constexpr std::string_view kSending = "sending";
constexpr std::string_view kConfirmed = "confirmed";
constexpr std::string_view kGivenUp = "given up";

}  // namespace

// An entry marks its device as under way or ended, and the loop after the file turns what is still
// under way into notes. No entry's own time is read: failures are handed to the schedule with
// `now`.
std::vector<std::string> ReadHistory(const std::string& path, RetrySchedule& retries, MonotonicTime now) {
  std::vector<std::string> notes;
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return notes;
  std::map<MacAddress, bool> underWay;
  std::size_t number = 0;
  while (!file.atEnd()) {
    ++number;
    const QByteArray line = file.readLine();
    // A line that does not parse as a JSON object gives an empty object, so the outcome comes out
    // empty and the line is noted below.
    const QJsonObject entry = QJsonDocument::fromJson(line).object();
    const auto mac = ParseMac(entry.value("mac").toString().toStdString());
    const std::string outcome = entry.value("outcome").toString().toStdString();
    if (!mac || outcome.empty()) {
      notes.push_back(DisplayText(path, TextEnd::AtZero) + " line " + std::to_string(number) +
                      " is no entry of the audit log: passed over");
      continue;
    }
    // The last entry of a device decides: "sending", "refused", "sending" leaves it true, and a
    // note follows; "sending", "refused" leaves it false.
    underWay[*mac] = outcome == kSending;
    if (outcome == kSending || outcome == kGivenUp) continue;
    if (outcome == kConfirmed) {
      retries.Succeeded(*mac);
    } else {
      retries.Failed(*mac, now, entry.value("reason").toString().toStdString());
    }
  }
  for (const auto& [mac, sending] : underWay) {
    if (sending) {
      notes.push_back("the update of " + MacText(mac) +
                      " went out as the last run ended; the device is taken as it now reports itself");
    }
  }
  return notes;
}

}  // namespace veltrane::cli
