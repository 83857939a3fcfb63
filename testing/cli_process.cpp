// SPDX-License-Identifier: MIT
#include "testing/cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace veltrane::e2e {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The test's environment with `overrides` put over it.
std::vector<std::string> Environment(const std::vector<std::string>& overrides) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // The name keeps its '=', so only a whole name matches: PATH=/bin gives PATH=, which the
    // override PATHS=1 does not start with.
    const std::string name = text.substr(0, text.find('=') + 1);
    bool replaced = false;
    for (const std::string& o : overrides) replaced |= o.rfind(name, 0) == 0;
    if (!replaced) entries.push_back(text);
  }
  entries.insert(entries.end(), overrides.begin(), overrides.end());
  return entries;
}

// The pointers lead into the strings' own buffers, so `strings` must stay alive and unchanged
// until posix_spawn returns. The null ends the array.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::string CliProgram() { return VELTRANE_CLI_PROGRAM; }

CliProcess::CliProcess(const std::vector<std::string>& args, CliOptions options)
    : options_(std::move(options)) {
  int out[2];
  int err[2];
  // Close-on-exec keeps the pipe ends themselves out of the child; only the dup2 copies, which
  // lose the flag, stay open there. Were the child to keep a reading end, its writes would not
  // fail after CloseOutput().
  if (::pipe2(out, O_CLOEXEC) != 0) ThrowErrno("pipe2");
  if (::pipe2(err, O_CLOEXEC) != 0) ThrowErrno("pipe2");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options_.outputClosed) {
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  } else if (!options_.outputFile.empty()) {
    // There is no O_CREAT, so the file must already exist.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options_.outputFile.c_str(), O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  }
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  // SIGPIPE's default action, as a shell starts a program in a pipeline, whatever the test
  // was started with.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  std::vector<std::string> argv{options_.program.empty() ? CliProgram() : options_.program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> environment = Environment(options_.environment);
  run_.started = Clock::now();
  const int error = ::posix_spawn(&pid_, argv[0].c_str(), &actions, &attributes,
                                  Pointers(argv).data(), Pointers(environment).data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(out[1]);
  ::close(err[1]);
  // The parent's writing ends are closed by now; otherwise the reads in Wait() would never come to
  // an end of file.
  out_ = out[0];
  err_ = err[0];
  if (options_.linesRead == 0u) CloseOutput();
  if (error != 0) {
    pid_ = -1;
    // posix_spawn returns its error and need not set errno, which ThrowErrno reads.
    errno = error;
    ThrowErrno("cannot start " + argv[0]);
  }
}

CliProcess::~CliProcess() {
  // Wait() sets pid_ to -1 once it has reaped the child, so this ends only a child nobody waited
  // for.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) ::close(out_);
  if (err_ >= 0) ::close(err_);
}

void CliProcess::Signal(int signal) const { ::kill(pid_, signal); }

void CliProcess::CloseOutput() {
  ::close(out_);
  out_ = -1;
}

CliRun CliProcess::Wait() {
  const Clock::time_point deadline = run_.started + options_.timeLimit;
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  if (pidfd < 0) ThrowErrno("pidfd_open");
  bool exited = false;
  // Output first: a pipe reaches its end only once the child has gone.
  while (!exited || out_ >= 0 || err_ >= 0) {
    // Rounded up, so 0.4 ms left becomes 1 and not 0, which would count as the limit reached.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      ::kill(pid_, SIGKILL);
      break;
    }
    // poll skips negative descriptors and leaves their revents 0, so closed pipes drop out while
    // the indexes stay fixed. The pidfd stays readable after the exit; watched any longer, it
    // would make every poll return at once.
    pollfd watched[3] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}, {exited ? -1 : pidfd, POLLIN, 0}};
    ::poll(watched, 3, static_cast<int>(left));
    for (auto [fd, text] : {std::pair{&out_, &run_.out}, std::pair{&err_, &run_.err}}) {
      const pollfd& p = watched[fd == &out_ ? 0 : 1];
      // A hang-up without data also sets revents; the read then returns 0 and the pipe is closed.
      if (*fd < 0 || p.revents == 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(*fd, buffer, sizeof buffer);
      if (n > 0) {
        text->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(*fd);
        *fd = -1;
      }
    }
    // One read may bring several lines, so run_.out can hold more than linesRead of them.
    if (out_ >= 0 && options_.linesRead &&
        static_cast<std::size_t>(std::count(run_.out.begin(), run_.out.end(), '\n')) >= *options_.linesRead) {
      CloseOutput();
    }
    if (watched[2].revents != 0 && !exited) {
      exited = true;
      run_.ended = Clock::now();
    }
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid_, &status, 0, &usage);
  if (!exited) run_.ended = Clock::now();
  pid_ = -1;
  ::close(pidfd);
  // A child killed at the limit gives -1, but one whose exit was seen before the limit keeps its
  // status, even if a pipe was still open then.
  run_.status = WIFEXITED(status) && exited ? WEXITSTATUS(status) : -1;
  // Microseconds need no carry: 1 s 600000 us user and 0 s 500000 us system add up to 2.1 s.
  run_.cpu = std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
             std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  return run_;
}

CliRun RunCli(const std::vector<std::string>& args, CliOptions options) {
  return CliProcess(args, std::move(options)).Wait();
}

}  // namespace veltrane::e2e
