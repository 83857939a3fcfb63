// SPDX-License-Identifier: MIT
#include "ui/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace veltrane::ui {

namespace {

// The handler may only do what is safe in a signal: write one byte, keeping errno.
volatile int gWakeFd = -1;

void OnTermination(int) {
  const int saved = errno;
  const char byte = 1;
  if (gWakeFd >= 0) (void)!::write(gWakeFd, &byte, 1);
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QWidget& window) {
  if (::pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) return;  // the signals keep their default
  gWakeFd = fds_[1];
  notifier_.emplace(fds_[0], QSocketNotifier::Read);
  QObject::connect(&*notifier_, &QSocketNotifier::activated, &window, [this, &window] {
    char bytes[16];
    while (::read(fds_[0], bytes, sizeof bytes) > 0) {
    }
    window.close();
  });
  struct sigaction action {};
  action.sa_handler = OnTermination;
  sigemptyset(&action.sa_mask);
  // The first signal asks; a second one finds the default again and ends the program.
  action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
  ::sigaction(SIGTERM, &action, &previousTerm_);
  ::sigaction(SIGINT, &action, &previousInt_);
}

TerminationSignals::~TerminationSignals() {
  if (fds_[0] < 0) return;
  ::sigaction(SIGTERM, &previousTerm_, nullptr);
  ::sigaction(SIGINT, &previousInt_, nullptr);
  gWakeFd = -1;
  notifier_.reset();
  ::close(fds_[0]);
  ::close(fds_[1]);
}

}  // namespace veltrane::ui
