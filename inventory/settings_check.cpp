// SPDX-License-Identifier: MIT
#include "inventory/settings_check.h"

namespace veltrane {

std::vector<std::string> CheckSettings(const ProposedSettings&, const SettingsSurroundings&) {
  return {};
}

}  // namespace veltrane
