// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltrane {

// Replaces the file at `path` with `text`, whole or not at all, across a crash as well: the
// text goes to a new file in the same folder, which is flushed to disk, takes the name, and
// the folder is flushed too. A reader sees the old file or the new one, never half of one.
// The file is readable by all, writable by its owner. Nothing when done, else the reason.
std::optional<std::string> ReplaceFileWhole(const std::string& path, std::string_view text);

}  // namespace veltrane
