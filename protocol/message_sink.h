// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace veltrane {

// Where failures are reported to the user: a modal message that returns once dismissed.
class MessageSink {
 public:
  virtual void ShowMessage(std::string_view text) = 0;

 protected:
  ~MessageSink() = default;
};

}  // namespace veltrane
