// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace veltrane {

// A device's text as the window shows it, in UTF-8: decoded as UTF-8 where the bytes are
// valid UTF-8, else byte for byte as Latin-1; control characters become U+FFFD.
std::string DisplayText(std::string_view deviceText);

}  // namespace veltrane
