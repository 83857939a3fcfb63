// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;

namespace veltrane::ui {

// The order in which the selected devices take the range's addresses.
enum class GrantOrder { AsShown, ByMac, ByName };

// What the installer asked for: the range, and the settings every device gets, each left
// out (nothing) where the field was empty and each device keeps its own.
struct GrantEntries {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  // Mask, gateway, DNS 1, DNS 2, in dotted decimal.
  std::array<std::optional<std::string>, 4> settings{};
  GrantOrder order = GrantOrder::AsShown;
};

// "Give addresses…": the range the selected devices take their IP addresses from, one each in
// the order chosen, and the mask, gateway and name servers they all get. A field that is not
// an address, or a range smaller than the selection, is said beside its field when Review is
// pressed (and again as it is mended), and the dialog stays open.
class GiveAddressesDialog final : public QDialog {
  Q_OBJECT

 public:
  // The fields of the dialog, in the order of its rows.
  enum Field : int { kFirst, kLast, kMask, kGateway, kDns1, kDns2, kFieldCount };

  GiveAddressesDialog(std::size_t selected, QWidget* parent);

  // What was entered; valid once the dialog was accepted.
  GrantEntries Entries() const;
  // What is said beside `field`; empty where it is fine.
  QString Problem(Field field) const;

  void accept() override;

 private:
  // Says what is wrong beside each field; true when nothing is.
  bool Check();

  std::size_t selected_;
  std::array<QLineEdit*, kFieldCount> entries_{};
  std::array<QLabel*, kFieldCount> problems_{};
  QComboBox* order_ = nullptr;
  bool checked_ = false;  // Review was pressed: each change is checked again
};

}  // namespace veltrane::ui
