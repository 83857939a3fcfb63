// SPDX-License-Identifier: MIT
#include "ui/device_list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QToolTip>

namespace veltrane::ui {

namespace {

bool IsRightButton(const QEvent& event) {
  const QEvent::Type type = event.type();
  return (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
          type == QEvent::MouseButtonDblClick) &&
         static_cast<const QMouseEvent&>(event).button() == Qt::RightButton;
}

}  // namespace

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
  // The window opens the context menu after the right button's press or release, whatever the
  // list does with them. The list would select the row and make it the keyboard's, and two
  // clicks would press "Access via web".
  if (IsRightButton(*event)) {
    event->accept();
    return true;
  }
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
  // NoUpdate also stops Ctrl+click from toggling the selected row off.
  if (!index.isValid() || selectionModel()->isSelected(index)) return QItemSelectionModel::NoUpdate;
  return QListWidget::selectionCommand(index, event);
}

void DeviceListBox::keyPressEvent(QKeyEvent* event) {
  // The list makes its first row current, unselected, when it takes the focus; an arrow key
  // would move on from there and never select it.
  const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
  if (arrow && selectedItems().isEmpty() && currentItem() != nullptr) {
    // Selects the row that is already current; returning keeps the base class from moving past it.
    setCurrentItem(currentItem());
    return;
  }
  QListWidget::keyPressEvent(event);
}

}  // namespace veltrane::ui
