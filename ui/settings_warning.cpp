// SPDX-License-Identifier: MIT
#include "ui/settings_warning.h"

#include <QString>

#include "ui/message_box.h"

bool AskToApplyAnyway(QWidget* parent, const std::vector<std::string>& findings) {
  QString text = QStringLiteral("Please check these settings before they are sent to the device:\n");
  for (const std::string& finding : findings) {
    text += QStringLiteral("\n\u2022 ") + QString::fromStdString(finding);
  }
  return AskToolWarning(parent, text, QStringLiteral("Apply anyway"));
}
