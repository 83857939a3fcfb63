// SPDX-License-Identifier: MIT
#include "ui/device_list_box.h"

DeviceListBox::DeviceListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setTextElideMode(Qt::ElideNone);
  setUniformItemSizes(true);
}

QItemSelectionModel::SelectionFlags DeviceListBox::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
  if (!index.isValid() || selectionModel()->isSelected(index)) return QItemSelectionModel::NoUpdate;
  return QListWidget::selectionCommand(index, event);
}
