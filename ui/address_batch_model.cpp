// SPDX-License-Identifier: MIT
#include "ui/address_batch_model.h"

#include <QFont>

#include <utility>

namespace veltrane::ui {

namespace {

constexpr std::array<const char*, AddressBatchModel::kColumnCount> kHeaders{
    QT_TRANSLATE_NOOP("veltrane::ui::AddressBatchModel", "Name"),
    QT_TRANSLATE_NOOP("veltrane::ui::AddressBatchModel", "MAC address"),
    QT_TRANSLATE_NOOP("veltrane::ui::AddressBatchModel", "Protocol"),
    QT_TRANSLATE_NOOP("veltrane::ui::AddressBatchModel", "IP address"),
    QT_TRANSLATE_NOOP("veltrane::ui::AddressBatchModel", "Subnet mask"),
    QT_TRANSLATE_NOOP("veltrane::ui::AddressBatchModel", "Default gateway"),
    QT_TRANSLATE_NOOP("veltrane::ui::AddressBatchModel", "DNS server 1"),
    QT_TRANSLATE_NOOP("veltrane::ui::AddressBatchModel", "DNS server 2"),
    QT_TRANSLATE_NOOP("veltrane::ui::AddressBatchModel", "Progress"),
};

}  // namespace

AddressBatchModel::AddressBatchModel(QObject* parent) : QAbstractTableModel(parent) {}

void AddressBatchModel::SetRows(std::vector<AddressBatchRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

void AddressBatchModel::SetProgress(std::size_t row, const QString& text) {
  if (row >= rows_.size()) return;
  rows_[row].progress = text;
  const QModelIndex cell = index(static_cast<int>(row), kProgress);
  emit dataChanged(cell, cell, {Qt::DisplayRole});
}

int AddressBatchModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int AddressBatchModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant AddressBatchModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || static_cast<std::size_t>(index.row()) >= rows_.size()) return {};
  const AddressBatchRow& row = rows_[static_cast<std::size_t>(index.row())];
  const int column = index.column();
  const bool setting = column >= kFirstSetting && column < kProgress;
  const auto at = static_cast<std::size_t>(column - kFirstSetting);
  const bool changes = setting && row.now[at] != row.after[at];
  if (role == Qt::FontRole && changes) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (column) {
    case kName:
      return row.name;
    case kMac:
      return row.mac;
    case kProgress:
      return row.progress;
    default: {
      const auto shown = [](const QString& value) { return value.isEmpty() ? tr("blank") : value; };
      return changes ? tr("%1 → %2").arg(shown(row.now[at]), shown(row.after[at])) : row.now[at];
    }
  }
}

QVariant AddressBatchModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= kColumnCount) return {};
  return tr(kHeaders[static_cast<std::size_t>(section)]);
}

}  // namespace veltrane::ui
