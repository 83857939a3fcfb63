// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "inventory/settings_row.h"
#include "inventory/tool_context.h"
#include "ui/address_batch_model.h"
#include "ui/give_addresses_dialog.h"

namespace veltrane::ui {

// "Give addresses…" over the settings run's core, as `plan --ip-range` and `apply` run it: the
// review of the devices at `indexes` (their details asked, the rows the grant makes, the plan
// check), then their updates, one a call, in the order that never gives two devices one
// address.
class AddressBatch {
 public:
  // `progress(row, text)` hears each step of the updates as it goes.
  using Progress = std::function<void(std::size_t, const QString&)>;

  // Asks each device for its details and reviews the plan; nothing is sent.
  AddressBatch(veltrane::ToolContext& tool, const std::vector<std::size_t>& indexes, const GrantEntries& entries);
  ~AddressBatch();
  AddressBatch(const AddressBatch&) = delete;
  AddressBatch& operator=(const AddressBatch&) = delete;

  // The preview's rows, a row a device in the order the addresses went to them; the progress
  // of those that need no update says so.
  std::vector<AddressBatchRow> Rows() const;
  // The findings of the check in apply's words, grouped as it prints them.
  QStringList Findings() const;
  // Why nothing may be sent however it is forced (devices that share a MAC, a swap with no
  // free address, a device that did not answer its details query); empty where the plan can go.
  QString Refusal() const;
  // Whether the findings stop the plan.
  bool FindingsStop() const;
  // No refusal, no finding that stops the plan, and an update to send.
  bool CanApply() const;

  // The updates the run sends at most.
  std::size_t Steps() const;
  // Starts the run (the first call) and sends the next update, confirmed; false when none is
  // left: the rest of the rows, if any, are not reached.
  bool SendNext(const Progress& progress);
  // Each row's outcome in the words of apply's summary; "not reached" where the run did not.
  QString OutcomeText(std::size_t row) const;
  veltrane::RowCounts Counts() const;
  // The handover report of `apply --format csv|json` of the rows as they stand.
  std::string ReportCsv() const;
  std::string ReportJson() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace veltrane::ui
