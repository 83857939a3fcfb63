// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "inventory/current_addresses.h"
#include "inventory/device_list.h"
#include "inventory/plan_review.h"
#include "inventory/settings_row.h"
#include "protocol/message_sink.h"
#include "protocol/socket_layer.h"

namespace veltrane {

// What a step of the sending tells as it goes.
enum class SendStage {
  Sending,  // "sending → IP: waiting for its answer..." or "on the way → IP, ...": the update goes out next
  Held,     // "holds → IP on the way": the row's own update comes later
  Ended,    // its outcome text, once its update ended
  Skipped,  // its outcome text, where nothing was sent: its device not found, or its address
            // held by another device at sending
};

// The updates of a reviewed plan, sent one at a time in the review's order, each checked at
// sending against the addresses the devices hold then and confirmed by the device's own
// network settings. Each call of Next sends one update and returns; the caller decides between
// two calls whether to go on, and the rows it does not reach stay not reached. After a failure
// no update is left unless `keepGoing`.
class PlanSending {
 public:
  // `row`: its index in rows(); `what`: the step's progress line, without the row's heading.
  using Progress = std::function<void(std::size_t row, SendStage stage, std::string_view what)>;

  // Over the review's rows and steps (a review that found nothing to stop it); from here on
  // the rows that need no update are unchanged. `devices`: the listing the plan was reviewed
  // over; `listening`: the longest a discovery for the check at sending waits. Failures go to
  // `messages`; `progress` hears each step.
  PlanSending(SocketLayer& sockets, MessageSink& messages, const DeviceList& devices, PlanReview review,
              std::chrono::milliseconds listening, bool keepGoing, Progress progress);

  // The row (its index in rows()) the next call of Next works on; nothing once no update is
  // left.
  std::optional<std::size_t> NextRow() const;
  // Sends the next update (NextRow must be one): the check at sending, the update and its
  // confirmation, or a row that fails without one; the messages it tells are all about that
  // row. The index of the row it worked on.
  std::size_t Next();

  // Whether every row was confirmed or needed no update.
  bool Succeeded() const;
  // How the rows stand, less the `underWay` ones whose update is out.
  RowCounts Counts(std::size_t underWay = 0) const { return CountRows(rows_, underWay); }
  const std::vector<SettingsRow>& rows() const { return rows_; }

 private:
  // Passes over the steps of rows that ended before their turn.
  void Advance();

  SocketLayer& sockets_;
  MessageSink& messages_;
  std::vector<SettingsRow> rows_;
  std::vector<UpdateStep> steps_;
  CurrentAddresses current_;
  const bool keepGoing_;
  Progress progress_;
  std::size_t next_ = 0;  // of steps_
  bool stopped_ = false;
};

}  // namespace veltrane
