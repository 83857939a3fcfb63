// SPDX-License-Identifier: MIT
#include "testing/devsim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace veltrane::e2e {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Runs the simulator as a child process for tests and reads back what it logs. Spawn puts a pipe
// on the child's standard output, and Start takes the first newline there as the sign that it is
// ready. The log and standard error go to files in a ScratchDir, which must outlive the child.
// Stop, the destructor and a failed start all end the child through KillAndReap, while
// RunDevsimToEnd first lets it finish by itself.
constexpr milliseconds kStartTimeout{10'000};
constexpr milliseconds kStopTimeout{5'000};
// How often a file or a child is looked at again while waiting for it.
constexpr milliseconds kLookAgainInterval{5};
// A backstop only: the simulator ends by itself should a test never stop it.
constexpr const char* kBackstopSeconds = "300";

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Rounds up, so 0.4 ms left gives 1 and poll does not spin on zero waits. Never negative, which
// poll would take as no time limit.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

struct Child {
  pid_t pid;
  int standardOutput;  // read end of a pipe from the child's standard output
};

// Starts the simulator with `args`; its standard error goes to `errorFile`.
Child Spawn(const std::vector<std::string>& args, const std::filesystem::path& errorFile) {
  int output[2];
  // Both ends close when the child starts its program; the copy dup2 makes on standard output
  // lacks the flag and survives.
  if (::pipe2(output, O_CLOEXEC) != 0) ThrowErrno("pipe2");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> argv{VELTRANE_DEVSIM_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  // These point into argv's strings, so argv must stay unchanged until the spawn returns.
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  pid_t pid = -1;
  const int error =
      ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
  // The parent's write end is closed next: while it stayed open, a child that died would not show
  // as end of file on the pipe.
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  if (error != 0) {
    ::close(output[0]);
    // posix_spawn returns its error instead of setting errno, and close may have changed errno
    // since.
    errno = error;
    ThrowErrno("cannot start " + argv[0]);
  }
  return {pid, output[0]};
}

// The exit status once the child has ended within `timeout` (-1 when a signal ended it),
// or nothing if it is still running. Sleeps on a pidfd where the kernel has them.
std::optional<int> WaitForExit(pid_t pid, milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  // Without pidfd support this is -1, and the poll below then only sleeps.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  std::optional<int> exit;
  for (;;) {
    int status = 0;
    // Checked before the deadline, so even a zero timeout looks once. Success also reaps the
    // child, whose pid must not be used afterwards.
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (Clock::now() >= deadline) break;
    pollfd ended{pidfd, POLLIN, 0};
    ::poll(&ended, pidfd >= 0 ? 1 : 0,
           std::min(MillisecondsLeft(deadline), static_cast<int>(kLookAgainInterval.count())));
  }
  if (pidfd >= 0) ::close(pidfd);
  return exit;
}

void KillAndReap(pid_t pid) {
  ::kill(pid, SIGTERM);
  // An exit seen here has been reaped, so SIGKILL must not follow: the pid could belong to another
  // process. SIGKILL cannot be ignored, which lets the last waitpid block.
  if (WaitForExit(pid, kStopTimeout)) return;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// True once the child wrote its line saying it listens; false if it ended or took too long.
bool AwaitReadyLine(int standardOutput) {
  const Clock::time_point deadline = Clock::now() + kStartTimeout;
  char c = 0;
  for (;;) {
    pollfd readable{standardOutput, POLLIN, 0};
    if (::poll(&readable, 1, MillisecondsLeft(deadline)) <= 0) return false;
    // End of file, meaning the child closed its output or ended, reads 0 bytes and counts as not
    // ready.
    if (::read(standardOutput, &c, 1) != 1) return false;
    if (c == '\n') return true;
  }
}

// Text after the last newline is left out, as the child may still be writing it: "a\nb\nc" gives a
// and b.
std::vector<std::string> CompleteLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

}  // namespace

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-e2e-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern then holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) ThrowErrno("mkdtemp");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all reports failures there instead of throwing from a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchDir::Write(std::string_view name, std::string_view text) const {
  const std::filesystem::path file = path_ / name;
  // The temporary stream closes at the end of this statement, so the text is written out before a
  // child opens the file.
  std::ofstream(file) << text;
  return file;
}

std::filesystem::path SampleDevicesFile() { return VELTRANE_DEVSIM_SAMPLE_DEVICES; }

DevsimProcess::DevsimProcess(const DevicesJson& devices, std::vector<std::string> moreArgs) {
  std::vector<std::string> args{"--devices", scratch_.Write("devices.json", devices.text).string()};
  args.insert(args.end(), moreArgs.begin(), moreArgs.end());
  Start(std::move(args));
}

DevsimProcess::DevsimProcess(std::vector<std::string> args) { Start(std::move(args)); }

void DevsimProcess::Start(std::vector<std::string> args) {
  args.insert(args.end(), {"--log", (scratch_.path() / "received.log").string(), "--seconds",
                           kBackstopSeconds});
  const std::filesystem::path errorFile = scratch_.path() / "stderr.txt";
  const Child child = Spawn(args, errorFile);
  pid_ = child.pid;
  const bool ready = AwaitReadyLine(child.standardOutput);
  ::close(child.standardOutput);
  if (!ready) {
    // The destructor does not run when a constructor throws, so the child is ended here. Its error
    // output is read before unwinding removes scratch_.
    Stop();
    throw std::runtime_error("veltrane-devsim did not start: " + ReadFile(errorFile));
  }
}

// Members are destroyed after this body, so the child is gone before its directory is removed.
DevsimProcess::~DevsimProcess() { Stop(); }

void DevsimProcess::Stop() {
  // Makes a second call harmless, and keeps -1 away from kill, which would signal every process it
  // may.
  if (pid_ <= 0) return;
  KillAndReap(pid_);
  pid_ = -1;
}

std::vector<std::string> DevsimProcess::LogLines() const {
  return CompleteLines(ReadFile(scratch_.path() / "received.log"));
}

// May return more than `count` lines, or fewer once the time is up.
std::vector<std::string> DevsimProcess::WaitForLogLines(std::size_t count,
                                                        milliseconds timeout) const {
  const Clock::time_point deadline = Clock::now() + timeout;
  std::vector<std::string> lines = LogLines();
  while (lines.size() < count && Clock::now() < deadline) {
    ::poll(nullptr, 0, static_cast<int>(kLookAgainInterval.count()));
    lines = LogLines();
  }
  return lines;
}

DevsimExit RunDevsimToEnd(const std::vector<std::string>& args, milliseconds timeout) {
  ScratchDir scratch;
  const std::filesystem::path errorFile = scratch.path() / "stderr.txt";
  const Child child = Spawn(args, errorFile);
  // Held open until the end: a simulator that starts listening writes a line to it.
  std::optional<int> status = WaitForExit(child.pid, timeout);
  // Nothing has reaped the child yet in this case, and status becomes -1.
  if (!status) KillAndReap(child.pid);
  ::close(child.standardOutput);
  return {status.value_or(-1), ReadFile(errorFile)};
}

}  // namespace veltrane::e2e
