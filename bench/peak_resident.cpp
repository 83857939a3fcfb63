// SPDX-License-Identifier: MIT
// veltrane_bench_peak_resident PROGRAM [ARGS...]: runs PROGRAM and, once it has ended, says
// on standard error the most memory it held resident, then ends with its status. A child
// counts the resident size of the process it was started from as its own, so the bench, large
// itself, starts the program through this small one to measure the program alone. SIGINT,
// which ends `watch`, is passed on to it.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

volatile sig_atomic_t theChild = -1;

void PassOn(int signal) {
  if (theChild > 0) ::kill(static_cast<pid_t>(theChild), signal);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  // Caught here, the signal is the default again in the program that follows.
  struct sigaction passOn{};
  passOn.sa_handler = PassOn;
  ::sigaction(SIGINT, &passOn, nullptr);
  pid_t child = -1;
  if (posix_spawn(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
    std::perror(argv[1]);
    return 127;
  }
  theChild = child;
  int status = 0;
  rusage usage{};
  pid_t reaped = -1;
  while ((reaped = wait4(child, &status, 0, &usage)) < 0 && errno == EINTR) {
  }
  if (reaped != child) return 127;
  std::fprintf(stderr, "\npeak resident KiB %ld\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
