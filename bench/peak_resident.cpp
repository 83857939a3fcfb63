// SPDX-License-Identifier: MIT
// veltrane_bench_peak_resident PROGRAM [ARGS...]: runs PROGRAM and, once it has ended, says
// on standard error the most memory it held resident, then ends with its status. A child
// counts the resident size of the process it was started from as its own, so the bench, large
// itself, starts the program through this small one to measure the program alone.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  pid_t child = -1;
  if (posix_spawn(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
    std::perror(argv[1]);
    return 127;
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return 127;
  std::fprintf(stderr, "\npeak resident KiB %ld\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
