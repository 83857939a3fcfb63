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
  // The messages from here on are about `subject` ("line 3, MAC (NAME)"), said before each;
  // "" for none.
  void About(std::string subject) { subject_ = std::move(subject); }
  // The message shown last; "" before the first.
  const std::string& LastMessage() const { return lastMessage_; }

 private:
  std::ostream& errors_;
  std::string lastMessage_;
  std::string subject_;
};

}  // namespace veltrane::cli
