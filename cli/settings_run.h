// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/exit_status.h"
#include "cli/session.h"
#include "inventory/finding_lines.h"
#include "inventory/plan_review.h"
#include "inventory/settings_request.h"
#include "inventory/settings_row.h"

namespace veltrane::cli {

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

// How a run ended before anything was sent.
struct RunVerdict {
  SetOutcome outcome;
  ExitStatus status;
};

// The terminal's side of the settings run of `set` (one row) and of `apply` (a row a line of
// the plan): shows each row's change and the check's findings, honours --force and --dry-run,
// says each update's progress as it goes and what an interruption says at each point.
class SettingsRun {
 public:
  // From here on an interruption says `texts.notSent`. `human`: the rows' lines are written
  // to the output; otherwise only what the run says is kept.
  SettingsRun(Session& session, const SettingsRunTexts& texts, const SettingsRequest& options,
              bool human);

  // Writes a reviewed row's heading and its changes; nothing of a row without its device.
  void Show(const SettingsRow& row);
  // Prints every finding, a kind several rows share once, and ends the run when no row needs
  // an update (where the texts say so), when findings stand that neither --force nor their
  // rows' `force` send, or with --dry-run. Nothing: the updates go.
  std::optional<RunVerdict> Check(const std::vector<SettingsRow>& rows, const std::vector<RowFinding>& findings);
  // Sends the row's update, confirmed by a rediscovery that ends once the device answered
  // within `listening`; from just before it goes out an interruption says `sentLine`.
  // Success when it was confirmed.
  ExitStatus Send(SettingsRow& row, std::chrono::milliseconds listening, const std::string& sentLine);
  // Sends the reviewed plan's updates in its order, a line for each step said as it goes and
  // each failure's messages naming its row; after a failure the rows still to be sent are not
  // reached unless `keepGoing`. The rows as they ended in `ended`; success when every row was
  // confirmed or needed no update.
  ExitStatus SendInOrder(PlanReview review, std::chrono::milliseconds listening, bool keepGoing,
                         std::vector<SettingsRow>& ended);

  // A line for the reader on the output (where the run is human), kept as the last said.
  void Say(const std::string& line);
  const std::string& Said() const { return said_; }

 private:
  Session& session_;
  const SettingsRunTexts& texts_;
  const SettingsRequest& options_;
  const bool human_;
  std::string said_;
};

}  // namespace veltrane::cli
