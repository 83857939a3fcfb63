// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonArray>
#include <QJsonDocument>

#include <string>

// The rows of a JSON list veltrane-cli printed; none where it printed no such list.
inline QJsonArray JsonRows(const std::string& out) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(out)).array();
}
