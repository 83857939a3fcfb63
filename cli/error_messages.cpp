// SPDX-License-Identifier: MIT
#include "cli/error_messages.h"

#include "cli/program_name.h"

namespace veltrane::cli {

void ErrorMessages::ShowMessage(std::string_view text) {
  // Some of the texts end in a line feed of their own; a terminal line needs just one.
  if (text.ends_with('\n')) text.remove_suffix(1);
  lastMessage_ = text;
  errors_ << (subject_.empty() ? ErrorLine(text) : ErrorLine(subject_ + ": " + std::string(text))) << std::flush;
}

}  // namespace veltrane::cli
