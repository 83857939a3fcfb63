// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/exit_status.h"
#include "cli/finding_lines.h"
#include "cli/invocation.h"
#include "cli/session.h"
#include "cli/set_report.h"
#include "inventory/device_record.h"
#include "inventory/update_order.h"

namespace veltrane::cli {

class CurrentAddresses;

// What a settings run says where `set` and `apply` differ.
struct SettingsRunTexts {
  std::string_view notSent;        // what an interruption says until an update goes out
  std::string_view rowUnchanged;   // after the heading of a row that needs no update, each row
                                   // a line of the settings that change; empty: a line for each
                                   // setting given, changed or not
  std::string_view nothingToSend;  // said when no row needs an update, which ends the run;
                                   // empty: the run goes on to the check
  std::string_view checkFinds;     // the line before the findings
  std::string_view forceSends;     // the line when the findings stop the run
};

// One device of a settings run, and how it ended.
struct SettingsRow {
  std::string heading{};        // the line before its changes, without the colon
  std::size_t planLine = 0;     // the row's line in the plan; 0 for the one device of `set`
  bool force = false;           // the plan's `force`: sent despite its own findings
  std::string sentLine{};       // what an interruption says once its update went out
  SettingsRequest request{};    // its protocol and addresses
  // As its details query found it, and where it is listed; nothing when it was not found.
  std::optional<DeviceRecord> device{};
  std::size_t listed = 0;
  InterfaceIndex via = kNoInterface;

  // Filled in by the run.
  std::vector<SettingChange> changes{};
  std::vector<Finding> findings{};      // of the settings check
  std::string line{};                   // "line 2, MAC (NAME)" of a plan's row: its progress said
  std::optional<SetOutcome> outcome{};  // nothing: not reached
  std::string message{};                // why it failed
};

// A row's end in the words of a plan's progress and summary: "applied and confirmed",
// "refused: WHY", ...; "not reached" before it ended.
std::string OutcomeText(const SettingsRow& row);

// How a run ended before anything was sent.
struct RunVerdict {
  SetOutcome outcome;
  ExitStatus status;
};

// The settings run of `set` (one row) and of `apply` (a row a line of the plan): shows each
// row's change, runs the settings check, prints its findings, honours --force and --dry-run,
// sends each update and confirms it, and decides how each row and the run ended.
class SettingsRun {
 public:
  // From here on an interruption says `texts.notSent`. `human`: the rows' lines are written
  // to the output; otherwise only what the run says is kept.
  SettingsRun(Session& session, const SettingsRunTexts& texts, const SettingsRequest& options,
              bool human);

  // Takes a row: its heading and its changes are written and, where it needs an update, its
  // settings checked against the listed devices.
  void Add(SettingsRow row);
  // Prints every finding, the rows' own and then `more`, a kind several rows share once, and
  // ends the run when nothing is to be sent, when findings stand that neither --force nor
  // their rows' `force` send, or with --dry-run. Nothing: the updates go.
  std::optional<RunVerdict> Check(const std::vector<RowFinding>& more);
  // Sends each row's update in turn, confirmed by a rediscovery that ends once the device
  // answered within `listening`; after a failure the rows still to be sent are not reached
  // unless `keepGoing`. Success when every row was confirmed or needed no update.
  ExitStatus Send(std::chrono::milliseconds listening, bool keepGoing);

  // The rows of a plan: the IP addresses these devices give up are no other device's in the
  // settings check. Before Add.
  void GiveUp(std::set<MacAddress> leaving) { leaving_ = std::move(leaving); }
  // Sends the updates in the order of `steps` (UpdateStep::move is a row's index), each
  // confirmed by the device's own network settings, a line for each said as it goes. Before
  // each update its address is checked against the devices as `current` knows them then: one
  // another device holds refuses the row. The rows that need no update are unchanged; after a
  // failure those still to be sent are not reached unless `keepGoing`.
  ExitStatus SendInOrder(const std::vector<UpdateStep>& steps, CurrentAddresses& current, bool keepGoing);

  // A line for the reader on the output (where the run is human), kept as the last said.
  void Say(const std::string& line);
  const std::string& Said() const { return said_; }
  const std::vector<SettingsRow>& rows() const { return rows_; }

 private:
  // Sends `request` to the row's device and notes how it ended in the row. `listening`: the
  // update is confirmed by a rediscovery of it; none: by the device's network settings.
  void SendRow(SettingsRow& row, const SettingsRequest& request, std::optional<std::chrono::milliseconds> listening);
  // One step of SendInOrder: the check at sending, the update, and what the row says.
  void RowInOrder(SettingsRow& row, const UpdateStep& step, CurrentAddresses& current);
  // The step's progress on the output, where the run is human.
  void Progress(const SettingsRow& row, std::string_view what);
  // Keeps the IP addresses of the listed records whose devices keep theirs, and the
  // workstation's interfaces: what every row's settings are checked against.
  void KeepSurroundings();

  Session& session_;
  const SettingsRunTexts& texts_;
  const SettingsRequest& options_;
  const bool human_;
  std::vector<SettingsRow> rows_;
  std::set<MacAddress> leaving_;
  std::optional<std::vector<std::pair<MacAddress, std::string>>> kept_;  // by KeepSurroundings
  std::vector<LocalInterface> interfaces_;
  std::string said_;
};

}  // namespace veltrane::cli
