// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane::e2e {

// A private temporary directory, removed with everything in it on destruction.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `text` to the file `name` in the directory and returns its path.
  std::filesystem::path Write(std::string_view name, std::string_view text) const;

 private:
  std::filesystem::path path_;
};

// The whole text of the file at `path`; empty where it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// The sample devices shipped with the simulator.
std::filesystem::path SampleDevicesFile();

// The devices file's text, for a DevsimProcess to write into its scratch directory.
struct DevicesJson {
  std::string text;
};

// veltrane-devsim as a child of the test, in the test's own network namespace (run the test
// through scripts/isolated-net). The constructor returns once the simulator listens; the
// destructor ends it by its pid and reaps it, so no process outlives the test.
class DevsimProcess {
 public:
  // Plays the devices of `devices`; `moreArgs` follow (e.g. {"--count", "50"}).
  explicit DevsimProcess(const DevicesJson& devices, std::vector<std::string> moreArgs = {});
  // Runs with exactly these arguments besides the log, e.g. {"--devices", path}.
  explicit DevsimProcess(std::vector<std::string> args);
  ~DevsimProcess();
  DevsimProcess(const DevsimProcess&) = delete;
  DevsimProcess& operator=(const DevsimProcess&) = delete;

  pid_t pid() const { return pid_; }

  // The complete lines of the simulator's log of received datagrams so far.
  std::vector<std::string> LogLines() const;
  // Waits until the log holds at least `count` lines or `timeout` has passed.
  std::vector<std::string> WaitForLogLines(std::size_t count,
                                           std::chrono::milliseconds timeout) const;

  // Ends the simulator (SIGTERM, then SIGKILL if it lingers) and reaps it. Idempotent.
  void Stop();

 private:
  void Start(std::vector<std::string> args);

  ScratchDir scratch_;
  pid_t pid_ = -1;
};

struct DevsimExit {
  int status;  // the exit status, or -1 when it had to be killed
  std::string errorOutput;
};

// Runs veltrane-devsim with `args` to its end, for tests of what it refuses at start.
// Killed after `timeout`.
DevsimExit RunDevsimToEnd(const std::vector<std::string>& args, std::chrono::milliseconds timeout);

}  // namespace veltrane::e2e
