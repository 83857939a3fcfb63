// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

// An IPv4 address entry: four decimal fields of 0 to 255, written and read as dotted text.
// It starts blank.
class IpAddressEntry : public QLineEdit {
  Q_OBJECT

 public:
  explicit IpAddressEntry(QWidget* parent = nullptr);

  // Shows a dotted address, whole or in part; empty text, and text that is no address,
  // blanks the entry.
  void SetAddress(const QString& text);
  // "" for a blank entry; otherwise all four fields in dotted decimal, a field left empty
  // read as 0 ("10.1" reads "10.1.0.0").
  QString Address() const;
};
