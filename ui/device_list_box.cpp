// SPDX-License-Identifier: MIT
#include "ui/device_list_box.h"

#include <QKeyEvent>
#include <QHelpEvent>
#include <QToolTip>

namespace veltrane::ui {

DeviceListBox::DeviceListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setTextElideMode(Qt::ElideNone);
  setUniformItemSizes(true);
  // Every row added lays the whole list out anew, a pass over every row: during a burst of
  // replies into a long list that would stall the window for milliseconds a frame. The rows
  // are laid out a batch at a time instead, the rest as the window's events run.
  setLayoutMode(QListView::Batched);
  setBatchSize(kRowsLaidOutAtOnce);
}

void DeviceListBox::LayOutEveryRow() {
  setLayoutMode(QListView::SinglePass);
  doItemsLayout();
  setLayoutMode(QListView::Batched);
}

void DeviceListBox::SetRowToolTips(std::function<QString(int row)> toolTipOf) {
  toolTipOf_ = std::move(toolTipOf);
}

bool DeviceListBox::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip || !toolTipOf_) return QListWidget::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex index = indexAt(help->pos());
  if (!index.isValid()) {
    QToolTip::hideText();
    return true;
  }
  QToolTip::showText(help->globalPos(), toolTipOf_(index.row()), viewport(), visualRect(index));
  return true;
}

QItemSelectionModel::SelectionFlags DeviceListBox::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
  if (!index.isValid() || selectionModel()->isSelected(index)) return QItemSelectionModel::NoUpdate;
  return QListWidget::selectionCommand(index, event);
}

void DeviceListBox::keyPressEvent(QKeyEvent* event) {
  // The list makes its first row current, unselected, when it takes the focus; an arrow key
  // would move on from there and never select it.
  const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
  if (arrow && selectedItems().isEmpty() && currentItem() != nullptr) {
    setCurrentItem(currentItem());
    return;
  }
  QListWidget::keyPressEvent(event);
}

}  // namespace veltrane::ui
