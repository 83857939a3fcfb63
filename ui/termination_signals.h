// SPDX-License-Identifier: MIT
#pragma once

#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <optional>

namespace veltrane::ui {

// SIGTERM and SIGINT close the window as its close button would: an update under way is
// answered and confirmed first, and no device after it is sent one. A second signal ends the
// program at once, as it would have without this. One at a time.
class TerminationSignals final {
 public:
  explicit TerminationSignals(QWidget& window);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  int fds_[2] = {-1, -1};  // the handler writes a byte to [1]; the window's loop reads [0]
  std::optional<QSocketNotifier> notifier_;
  struct sigaction previousTerm_ {};
  struct sigaction previousInt_ {};
};

}  // namespace veltrane::ui
