// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "protocol/message_sink.h"

namespace veltrane::ui {

// A run over many devices would bring up a box for each that fails: each row says it instead.
class UntoldMessages final : public veltrane::MessageSink {
 public:
  void ShowMessage(std::string_view) override {}
};

}  // namespace veltrane::ui
