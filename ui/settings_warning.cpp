// SPDX-License-Identifier: MIT
#include "ui/settings_warning.h"

#include <QString>

#include "ui/message_box.h"

namespace veltrane::ui {

bool AskToApplyAnyway(QWidget* parent, const std::vector<std::string>& findings) {
  // A blank line between findings keeps each one apart where a long one wraps.
  QString text = QStringLiteral("Please check these settings before they are sent to the device:");
  for (const std::string& finding : findings) {
    text += QStringLiteral("\n\n\u2022 ") + QString::fromStdString(finding);
  }
  return AskToolWarning(parent, text, QStringLiteral("Apply anyway"));
}

}  // namespace veltrane::ui
