// SPDX-License-Identifier: MIT
#include "inventory/plan_sending.h"

#include <algorithm>
#include <string>
#include <utility>

#include "inventory/ipv4_address.h"
#include "inventory/row_update.h"
#include "inventory/settings_fields.h"

namespace veltrane {

PlanSending::PlanSending(SocketLayer& sockets, MessageSink& messages, const DeviceList& devices, PlanReview review,
                         std::chrono::milliseconds listening, bool keepGoing, Progress progress)
    : sockets_(sockets),
      messages_(messages),
      rows_(std::move(review.rows)),
      steps_(std::move(review.steps)),
      current_(sockets, messages, devices, listening),
      keepGoing_(keepGoing),
      progress_(std::move(progress)) {
  for (SettingsRow& row : rows_) {
    if (row.device && row.changes.empty()) row.outcome = SetOutcome::Unchanged;
  }
  Advance();
}

void PlanSending::Advance() {
  // A row that failed on the way ends there: its own update is not sent.
  while (next_ < steps_.size() && rows_[steps_[next_].move].outcome) ++next_;
}

std::optional<std::size_t> PlanSending::NextRow() const {
  if (stopped_ || next_ >= steps_.size()) return std::nullopt;
  return steps_[next_].move;
}

std::size_t PlanSending::Next() {
  const UpdateStep step = steps_[next_++];
  SettingsRow& row = rows_[step.move];
  const auto tell = [&](SendStage stage, std::string_view what) {
    if (progress_) progress_(step.move, stage, what);
  };
  if (!row.device) {
    row.outcome = SetOutcome::NotFound;
    tell(SendStage::Skipped, OutcomeText(row));
    stopped_ = !keepGoing_;
    Advance();
    return step.move;
  }
  current_.Refresh();
  const std::string address = step.address ? DottedQuad(*step.address) : std::string();
  const std::string toward = step.address ? " → " + address : std::string();
  if (const auto holder = step.address ? current_.HolderOf(*step.address, row.device->mac) : std::nullopt) {
    row.outcome = SetOutcome::RefusedByCheck;
    row.message = "the IP address " + address + " is held by " + *holder +
                  " now, which took it since the plan was checked; nothing sent";
    messages_.ShowMessage(row.message);
    tell(SendStage::Skipped, OutcomeText(row));
  } else {
    SettingsRequest request = row.request;
    if (step.onTheWay) request.addresses[static_cast<std::size_t>(AddressField::IpAddress)] = address;
    tell(SendStage::Sending, (step.onTheWay ? "on the way" + toward + ", a free address of the plan" : "sending" + toward) +
                                 ": waiting for its answer...");
    SendRowUpdate(sockets_, messages_, row, request, std::nullopt, {});
    if (Done(row) && step.address) current_.Moved(row.device->mac, step.address);
    if (step.onTheWay && Done(row)) {
      tell(SendStage::Held, "holds" + toward + " on the way");
      // A row on its way to its own address has not ended yet.
      row.outcome.reset();
      row.message.clear();
    } else {
      tell(SendStage::Ended, OutcomeText(row));
    }
  }
  stopped_ = row.outcome && !Done(row) && !keepGoing_;
  Advance();
  return step.move;
}

bool PlanSending::Succeeded() const { return std::all_of(rows_.begin(), rows_.end(), Done); }

}  // namespace veltrane
