// SPDX-License-Identifier: MIT
#include "cli/plan_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace veltrane::cli {

std::optional<std::string> ReadPlanFile(const std::string& path, std::string& text) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return error ? error.message() : std::string("not a regular file");
  }
  std::ifstream file(path, std::ios::binary);
  std::ostringstream read;
  read << file.rdbuf();
  if (file.bad() || !file.is_open()) return std::string(std::strerror(errno));
  text = read.str();
  return std::nullopt;
}

}  // namespace veltrane::cli
