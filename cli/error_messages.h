// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "protocol/message_sink.h"

namespace veltrane::cli {

// The operations' messages on the error stream, at once, one line each after the program's
// name; the last is kept for a summary of what went wrong.
class ErrorMessages final : public MessageSink {
 public:
  explicit ErrorMessages(std::ostream& errors) : errors_(errors) {}

  void ShowMessage(std::string_view text) override;
  // The message shown last; "" before the first.
  const std::string& LastMessage() const { return lastMessage_; }

 private:
  std::ostream& errors_;
  std::string lastMessage_;
};

}  // namespace veltrane::cli
