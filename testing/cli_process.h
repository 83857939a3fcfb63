// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace veltrane::e2e {

// How a run of veltrane-cli ended.
struct CliRun {
  int status = -1;  // the exit status; -1 when a signal ended it or it was killed at the limit
  std::string out;
  std::string err;
  std::chrono::steady_clock::time_point started;
  std::chrono::steady_clock::time_point ended;  // when it was reaped
  std::chrono::microseconds cpu{0};              // user and system time of the child

  std::chrono::steady_clock::duration wall() const { return ended - started; }
};

struct CliOptions {
  // Killed when it runs longer: a backstop, not a measure.
  std::chrono::milliseconds timeLimit{60'000};
  // "NAME=value" entries put over the test's own environment.
  std::vector<std::string> environment{};
  // The program's output goes to this file, opened for writing, instead of being collected.
  std::string outputFile{};
  // The program starts with its output closed.
  bool outputClosed = false;
  // The reading end of the program's output is closed once this many lines came, as
  // `| head -1` closes it after one; 0 closes it before the program starts. Unset: the output
  // is read to its end.
  std::optional<std::size_t> linesRead{};
  // The program started in veltrane-cli's place, e.g. a launcher that runs it (given its path
  // among the arguments) and measures it, or a plain counterpart; empty: veltrane-cli.
  std::string program{};
};

// The path of the built veltrane-cli.
std::string CliProgram();

// The built veltrane-cli as a child of the test, in the test's own network namespace (run
// the test through scripts/isolated-net). Its output is collected while it runs, so it
// never blocks on a full pipe.
class CliProcess {
 public:
  explicit CliProcess(const std::vector<std::string>& args, CliOptions options = {});
  ~CliProcess();
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  // Sends the program a signal.
  void Signal(int signal) const;
  // Collects the output until the program ends (or kills it at the time limit) and reaps it.
  CliRun Wait();

 private:
  // Closes the reading end of the program's output.
  void CloseOutput();

  CliOptions options_;
  CliRun run_;
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

// Runs veltrane-cli with `args` to its end.
CliRun RunCli(const std::vector<std::string>& args, CliOptions options = {});

}  // namespace veltrane::e2e
