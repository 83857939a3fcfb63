// SPDX-License-Identifier: MIT
#include "ui/device_row_tooltip.h"

#include <QStringList>

#include <string>
#include <utility>

namespace veltrane::ui {

QString DeviceRowToolTip(const veltrane::DeviceRow& row) {
  const std::pair<const char*, std::string> lines[] = {
      {"IP address", row.ip},
      {"MAC address", row.mac},
      {"Web address", row.webUrl},
      {"Heard on", veltrane::JoinedInterfaces(row)},
  };
  QStringList shown;
  for (const auto& [caption, value] : lines) {
    if (!value.empty()) shown << QString::fromUtf8(caption) + QStringLiteral(": ") + QString::fromStdString(value);
  }
  // A tooltip that looks like markup is rendered as markup; escaped inside a preformatted
  // paragraph, every character shows as it is.
  return QStringLiteral("<p style=\"white-space:pre\">") + shown.join(QLatin1Char('\n')).toHtmlEscaped() +
         QStringLiteral("</p>");
}

}  // namespace veltrane::ui
