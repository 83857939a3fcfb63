// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <cstddef>
#include <vector>

namespace veltrane::ui {

// One device of the preview: its name and MAC address as the table shows them, its settings
// now and after the update (protocol, IP address, mask, gateway, DNS 1, DNS 2, in the words
// a plan writes them), and how its update goes.
struct AddressBatchRow {
  QString name{};
  QString mac{};
  std::array<QString, 6> now{};
  std::array<QString, 6> after{};
  QString progress{};
};

// The preview's rows: a column each setting, "old → new" where it changes, and a column for
// the progress and the outcome of each device's update as it happens.
class AddressBatchModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column : int { kName, kMac, kFirstSetting, kProgress = kFirstSetting + 6, kColumnCount };

  explicit AddressBatchModel(QObject* parent = nullptr);

  void SetRows(std::vector<AddressBatchRow> rows);
  void SetProgress(std::size_t row, const QString& text);
  const AddressBatchRow& Row(std::size_t row) const { return rows_[row]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<AddressBatchRow> rows_;
};

}  // namespace veltrane::ui
