// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QCloseEvent;
class QShowEvent;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;

namespace veltrane::ui {

class AddressBatch;
class AddressBatchModel;

// The preview of "Give addresses…" and its run: each device with its settings now and after,
// the findings of the plan check as `apply` prints them, or why the plan is refused; nothing
// is sent until Apply, which sends one device at a time, each row showing its progress and
// outcome as it happens, the window answering between two devices. Stop ends the run between
// two devices; the report of the run can then be saved.
class AddressBatchWindow final : public QDialog {
  Q_OBJECT

 public:
  AddressBatchWindow(AddressBatch& batch, QWidget* parent);

  // Ends the run before its next device.
  void StopBetweenDevices();
  bool Running() const { return running_; }

  // Escape closes the preview when nothing runs; closing the window during a run waits for
  // it to end between two devices.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Apply();
  void SaveReport();
  void ShowEnd();
  void UpdateActions();
  void FitColumns();

  AddressBatch& batch_;
  AddressBatchModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QListWidget* findings_ = nullptr;
  QLabel* verdict_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* apply_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* saveReport_ = nullptr;
  QPushButton* close_ = nullptr;
  bool running_ = false;
  bool stopped_ = false;
  bool ran_ = false;
  bool closeAfterRun_ = false;
  bool fitted_ = false;
};

}  // namespace veltrane::ui
