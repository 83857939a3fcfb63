// SPDX-License-Identifier: MIT
#include "ui/ip_address_entry.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

constexpr int kFields = 4;
constexpr int kMaxLength = 15;  // "255.255.255.255"

// Up to four fields of 0 to 255, each of which may still be empty while it is typed.
const QRegularExpression kDottedFields(
    QStringLiteral(R"(((25[0-5]|2[0-4]\d|1\d\d|0?\d?\d)?)(\.(25[0-5]|2[0-4]\d|1\d\d|0?\d?\d)?){0,3})"));

}  // namespace

IpAddressEntry::IpAddressEntry(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(kMaxLength);
  setValidator(new QRegularExpressionValidator(kDottedFields, this));
}

void IpAddressEntry::SetAddress(const QString& text) {
  QString candidate = text;
  int position = 0;
  const bool isAddress = validator()->validate(candidate, position) == QValidator::Acceptable;
  setText(isAddress ? text : QString());
}

QString IpAddressEntry::Address() const {
  QStringList fields = text().split(QLatin1Char('.'));
  if (fields.join(QString()).isEmpty()) return {};
  while (fields.size() < kFields) fields.append(QString());
  QStringList numbers;
  for (const QString& field : fields) numbers.append(QString::number(field.toInt()));
  return numbers.join(QLatin1Char('.'));
}
