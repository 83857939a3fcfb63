// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "inventory/device_rows.h"
#include "inventory/tool_context.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace veltrane::ui {

class AddressBatchWindow;
class DeviceTableModel;

// The device table: the main window's devices in a window of their own, sorted and filtered
// as the user likes, several selected at once, their details asked for all together, the
// selection copied and saved. Closing it changes nothing in the main window.
class DeviceTableWindow final : public QWidget {
  Q_OBJECT

 public:
  // Runs `steps` under the main window's operation guard, its buttons disabled meanwhile;
  // false when another operation runs.
  using RunBatch = std::function<bool(const std::function<void()>& steps)>;

  DeviceTableWindow(veltrane::ToolContext& tool, RunBatch runBatch, QWidget* parent);

  DeviceTableModel& Model() const { return *model_; }
  // The selected devices' rows, in the order the table shows them.
  std::vector<veltrane::DeviceRow> SelectedRows() const;
  // Where the selected devices are listed, in the order the table shows them.
  std::vector<std::size_t> SelectedIndexes() const;
  // Ends a run of details queries or of address updates before its next device.
  void StopBetweenDevices();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void GetDetailsOfAll();
  // "Give addresses…" on the selected devices: the dialog, the review, the preview and its run.
  void GiveAddresses();
  void CopySelection();
  void SaveSelection();
  void SortChosen();
  void ShowSortOf(int column, Qt::SortOrder order);
  void UpdateActions();
  veltrane::RowSource SelectionSource(const std::vector<veltrane::DeviceRow>& rows) const;
  void ShowDetailColumns();
  // Sizes the columns to their texts and the window to them, within the screen.
  void FitColumns();

  veltrane::ToolContext& tool_;
  RunBatch runBatch_;
  DeviceTableModel* model_ = nullptr;
  QSortFilterProxyModel* proxy_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QComboBox* sortColumn_ = nullptr;
  QCheckBox* reversed_ = nullptr;
  QTableView* table_ = nullptr;
  QPushButton* getDetails_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* giveAddresses_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* save_ = nullptr;
  QLabel* status_ = nullptr;
  AddressBatchWindow* preview_ = nullptr;  // while a review or its run is open
  bool running_ = false;
  bool givingAddresses_ = false;  // the run is Give addresses, not Get details of all
  bool cancelled_ = false;
};

}  // namespace veltrane::ui
