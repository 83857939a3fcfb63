// SPDX-License-Identifier: MIT
#include "inventory/row_update.h"

#include <string>

#include "inventory/discovery.h"
#include "inventory/seconds_text.h"
#include "inventory/settings_change.h"
#include "inventory/settings_update.h"

namespace veltrane {

namespace {

// How a row whose update went out ended, by how the update ended: applied, the device does
// not report the new settings.
SetOutcome OutcomeOf(ApplyOutcome outcome) {
  switch (outcome) {
    case ApplyOutcome::Applied: return SetOutcome::Unconfirmed;
    case ApplyOutcome::Declined: return SetOutcome::RefusedByCheck;
    case ApplyOutcome::TimedOut: return SetOutcome::TimedOut;
    case ApplyOutcome::Refused: return SetOutcome::RefusedByDevice;
    case ApplyOutcome::RediscoveryFailed:
    case ApplyOutcome::NotFoundAgain:
    case ApplyOutcome::NotShownAgain: return SetOutcome::Unconfirmed;
    case ApplyOutcome::NothingSelected:
    case ApplyOutcome::NetworkFailed: return SetOutcome::Failed;
  }
  return SetOutcome::Failed;
}

// Passes the update's messages on and keeps the last, which tells why it failed; as a line
// of its own, without the line feed some of the texts end in.
class LastMessage final : public MessageSink {
 public:
  explicit LastMessage(MessageSink& messages) : messages_(messages) {}
  void ShowMessage(std::string_view text) override {
    messages_.ShowMessage(text);
    if (text.ends_with('\n')) text.remove_suffix(1);
    last = text;
  }
  std::string last;

 private:
  MessageSink& messages_;
};

}  // namespace

void SendRowUpdate(SocketLayer& sockets, MessageSink& messages, SettingsRow& row, const SettingsRequest& request,
                   std::optional<std::chrono::milliseconds> listening, const std::function<void()>& goingOut) {
  const DeviceRecord& device = *row.device;
  if (goingOut) goingOut();
  const ProposedSettings proposed = ProposedFor(device, request);
  LastMessage said(messages);
  // The update's confirmation needs this device's answer alone: the rediscovery ends at it.
  const ConfirmedUpdate update =
      listening ? SendAndConfirm(sockets, said, device, row.via, proposed, UntilHeard(device.mac, *listening))
                : SendAndQuery(sockets, said, device, row.via, proposed);
  // An update the device took but answered too late is in place all the same.
  if (update.outcome == ApplyOutcome::TimedOut && update.device && Unconfirmed(*update.device, request).empty()) {
    row.outcome = SetOutcome::AnsweredLate;
    row.message = "no answer to the update within " + Seconds(kLongWait.span()) +
                  " s, but the device now reports the new settings";
    return;
  }
  if (update.outcome != ApplyOutcome::Applied) {
    // Where the operation said what went wrong, its message tells it.
    if (update.outcome == ApplyOutcome::NotFoundAgain) said.ShowMessage(kNotFoundAfterUpdate);
    row.message = said.last;
    row.outcome = OutcomeOf(update.outcome);
    return;
  }
  for (const std::string& difference : Unconfirmed(*update.device, request)) {
    const std::string reason = "the device took the update but now reports " + difference;
    messages.ShowMessage(reason);
    row.message += (row.message.empty() ? "" : "; ") + reason;
  }
  row.outcome = row.message.empty() ? SetOutcome::Confirmed : SetOutcome::Unconfirmed;
}

}  // namespace veltrane
