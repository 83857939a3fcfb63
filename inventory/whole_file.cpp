// SPDX-License-Identifier: MIT
#include "inventory/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace veltrane {

namespace {

constexpr mode_t kFileMode = 0644;

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// Writes every byte, going on after a partial write.
bool WriteAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::optional<std::string> ReplaceFileWhole(const std::string& path, std::string_view text) {
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int file = ::mkostemp(name.data(), O_CLOEXEC);
  if (file < 0) return Reason("cannot make a new file beside " + path);
  const std::string newFile(name.data());
  std::optional<std::string> failure;
  if (::fchmod(file, kFileMode) != 0 || !WriteAll(file, text) || ::fsync(file) != 0) {
    failure = Reason("cannot write " + newFile);
  }
  if (::close(file) != 0 && !failure) failure = Reason("cannot write " + newFile);
  if (!failure && ::rename(newFile.c_str(), path.c_str()) != 0) {
    failure = Reason("cannot give " + newFile + " the name " + path);
  }
  if (failure) {
    ::unlink(newFile.c_str());
    return failure;
  }
  // The rename is on disk once the folder is.
  const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return Reason("cannot open the folder of " + path);
  const bool synced = ::fsync(directory) == 0;
  ::close(directory);
  if (!synced) return Reason("cannot flush the folder of " + path);
  return std::nullopt;
}

}  // namespace veltrane
