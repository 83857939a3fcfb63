// SPDX-License-Identifier: MIT
#include "cli/desktop_opener.h"

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace veltrane::cli {

namespace {

constexpr const char* kOpener = "xdg-open";
constexpr std::chrono::milliseconds kVerdictWait{5000};

// Whether `child` ended within the wait, its status then.
std::optional<int> EndedWithin(pid_t child, std::chrono::milliseconds wait) {
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  if (handle < 0) return std::nullopt;
  pollfd ended{handle, POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // A signal may cut the poll short; the wait goes on until its deadline.
  int ready = 0;
  do {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    ready = ::poll(&ended, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
  } while (ready < 0 && errno == EINTR);
  ::close(handle);
  int status = 0;
  if ((ended.revents & POLLIN) == 0 || ::waitpid(child, &status, WNOHANG) != child) {
    return std::nullopt;
  }
  return status;
}

}  // namespace

std::optional<std::string> OpenOnDesktop(const std::string& address) {
  // What the opener prints goes with the program's messages, never into the output a script
  // reads the address from.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  std::string program = kOpener;
  std::string argument = address;
  char* arguments[] = {program.data(), argument.data(), nullptr};
  pid_t child = -1;
  const int error = ::posix_spawnp(&child, kOpener, &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error == ENOENT) return std::string(kOpener) + " is not installed";
  if (error != 0) return std::string(kOpener) + " cannot be started (" + std::strerror(error) + ")";

  const std::optional<int> status = EndedWithin(child, kVerdictWait);
  if (!status || (WIFEXITED(*status) && WEXITSTATUS(*status) == 0)) return std::nullopt;
  if (WIFEXITED(*status)) {
    return std::string(kOpener) + " failed with exit status " + std::to_string(WEXITSTATUS(*status));
  }
  return std::string(kOpener) + " was ended by signal " + std::to_string(WTERMSIG(*status));
}

}  // namespace veltrane::cli
