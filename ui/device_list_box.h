// SPDX-License-Identifier: MIT
#pragma once

#include <QListWidget>

#include <functional>

namespace veltrane::ui {

// The device list: one row per device in the order they were added, one row selected at a
// time. The user moves the selection but cannot take it away: a click beside the rows or a
// Ctrl+click on the selected row leaves it as it is. The right button only brings the context
// menu of the row under the pointer: the selection and the keyboard's row stay where they
// were. With no row selected, the first Up or Down selects the row the keyboard starts from
// (the first, once the list is tabbed into) rather than the one past it.
class DeviceListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit DeviceListBox(QWidget* parent = nullptr);

  // The tooltip of a row, asked for when the pointer rests on it, so it tells what is known
  // at that moment and thousands of rows cost nothing until then.
  void SetRowToolTips(std::function<QString(int row)> toolTipOf);
  // Lays out the rows not yet laid out, for a row's place to be known (to scroll to it).
  void LayOutEveryRow();

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  static constexpr int kRowsLaidOutAtOnce = 1024;

  std::function<QString(int row)> toolTipOf_;
};

}  // namespace veltrane::ui
